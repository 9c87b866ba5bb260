#pragma once

// A block of titling text: an array of per-character records (each with its own format, width,
// spacing, leading, shear, fill colour and blink flag), one set of paint layers and one block of
// effect settings. Carriage returns (0x0D) end lines. Laid out from an anchor: the pen position of
// the first character on the first baseline.
//
// A text is edited in place: while one text is edited the view hands it its keys, characters,
// input-method composition and mouse events (TextEditController), and the text keeps a caret and
// a selection and lays itself out again after every change. Editing never destroys the object:
// ending it reports whether the text was left blank, and the owner removes it.

#include <cstdint>
#include <optional>
#include <vector>

#include <QPointF>
#include <QString>

#include "objects/lmx_object.h"
#include "render/fes_array.h"
#include "render/text_composition.h"
#include "render/text_layout.h"

class QImage;
struct stText;

namespace orvella {

// What editing needs from the page and the view beyond ObjectPage; the page implements it.
class TextEditHost {
 public:
  // A roll or crawl page, which scrolls to keep the caret in sight.
  virtual bool isScrollingPage() const = 0;
  // Scrolls the editor so that the view rectangle shows; true when it scrolled.
  virtual bool scrollToRect(const RectI& viewRect) = 0;
  // Renders the page's pixels again without the object (which then draws itself over them).
  virtual void renderWithout(const CLMXObject* object) = 0;

 protected:
  ~TextEditHost() = default;
};

// Most characters a text holds; records from outside with more are refused.
inline constexpr uint32_t kMaxTextChars = 65536;

// Caret motions of CLMXObjectText::MoveCaret.
enum class CaretMove { Right = 0, Left = 1, Up = 2, Down = 3, Home = 4, End = 5 };

}  // namespace orvella

class CLMXObjectText : public CLMXObject {
 public:
  CLMXObjectText();  // for archive loading: zoom factor 1, no page
  // Takes the editor's default layers and effect settings and the page's zoom.
  explicit CLMXObjectText(orvella::ObjectPage* page);
  ~CLMXObjectText() override;

  std::string_view className() const override { return "CLMXObjectText"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  // Kind and state.
  int32_t GetType() const override { return orvella::kObjectText; }
  QString GetName() const override { return text_; }
  RectI GetBoundingRect() const override;
  orvella::EditStop StopEditing() override;
  bool IsEditing() const override;
  bool GetBlink() const override;
  bool GetTyping() const override { return typing_ != 0; }
  bool IsRotatable() const override { return true; }
  bool CanBlink() const override { return true; }
  // With a selection its characters' flags are toggled, otherwise every flag is set to on.
  void SetBlink(bool on) override;
  void SetTyping(bool on) override { typing_ = on ? 1 : 0; }

  // Lifecycle.
  void SetPage(orvella::ObjectPage* page) override;
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override;
  void OnZoom() override;
  bool ApplyCommand(const orvella::CommandValue& value, int32_t code) override;
  void PostAttributesToFrame() override;

  // Geometry: the anchor is what is stored; the box follows from the layout.
  void LogicalToDisplay() override;
  void UpdateLogicalRect(bool keepSize) override;
  RectI GetUpdateRect() const override;
  bool TrackResize(const RectI& rect) override;

  // Editor drawing.
  void Draw() override;
  void DrawTo(QPainter* surface) override;
  void DrawHandles() override;
  void DrawBlinkMarks() override;
  void DrawTypingMarks() override;
  void DrawText(int32_t rotation, QPainter* surface);
  void Redraw(QPainter* surface);

  // Buffer records: always the whole object.
  int32_t GetBufferSize() const override;
  void WriteBuffer(orvella::ByteWriter& out) const override;
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;
  // The record the object-copy command takes: only the selected characters when there is a
  // selection, otherwise the whole object.
  int32_t GetSelectionBufferSize() const;
  void WriteSelectionBuffer(orvella::ByteWriter& out) const;

  // Playout, on the engine's threads, on a private copy of the page: these read the characters
  // and render into temporaries. RenderScrollBand may run on several threads at once between
  // PrepareScrollImage and EndScrollPlayout; the page joins them before ending.
  void RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height,
                    float sx, float sy) override;
  void BeginScrollPlayout(int32_t width, int32_t height) override;
  void PrepareScrollImage(int32_t width, int32_t height) override;
  void RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* target,
                        int32_t extra) override;
  QSize GetScrollExtent() const override;
  void EndScrollPlayout() override;
  // Whether the last PrepareScrollImage could not make its image (a rotated text too large for
  // one image, or no memory).
  bool scrollImageFailed() const { return scrollImageFailed_; }

  // The model.
  // The anchor becomes (x, y) (logical), the characters are copied and laid out, and the box is
  // moved so that its bottom edge lies on the anchor's baseline.
  void SetCharacters(const std::vector<stCharAttr>& chars, float x, float y);
  void CopyCharacters(const std::vector<stCharAttr>& chars);
  void SetSingleChar(const stCharAttr& record);
  const std::vector<stCharAttr>& characters() const { return chars_; }
  const stTextParams& textParams() const { return params_; }
  const stLayerSet& layers() const { return layers_; }
  QPointF anchor() const { return anchor_; }
  QPointF displayAnchor() const { return displayAnchor_; }
  float zoomFactor() const { return zoomFactor_; }
  // The first character's record, the effect settings and the layers; false without characters.
  bool GetStyle(stText* out) const;
  void UpdateTextString();
  void LayoutText();
  const std::vector<QPointF>& positions() const { return positions_; }
  const std::vector<orvella::TextLine>& lines() const { return lines_; }
  const CFESArray& renderCache() const { return cache_; }
  // The composed image a rotated text draws from; null pixels when there is none.
  const stImage& editorImage() const { return editorImage_; }
  // The composed picture an upright text draws from.
  const TextComposition& editorComposition() const { return composition_; }
  void moveBy(int32_t dx, int32_t dy) override;
  void PostCharToFrame(const stCharAttr& record);
  // Gives a symbol command's font to the format (the character format of kCmdInsertSymbol).
  static void SetSymbolFont(stFontDesc& format, int32_t symbolCommand);
  // After loading: metrics of the characters whose face is not installed are measured again in
  // the font that stands in for it (the stored face is kept); each missing face is reported once.
  void ReplaceMissingFaces();
  // Fits the characters to a new box: the width percentages for a new width, the sizes and
  // leading (then the widths) for a new height.
  void ScaleToBox(const RectI& oldRect, const RectI& newRect);

  // Editing. Points are view coordinates.
  static CLMXObjectText* editingObject();
  // False when another text is being edited (end that first).
  bool BeginEditing(int32_t x, int32_t y, bool atStart, orvella::TextEditHost* host = nullptr);
  // Stopped, or Remove when the text was left blank (only carriage returns and spaces): the owner
  // then removes and destroys it. The page redraws, re-renders its thumbnail, marks itself
  // modified, records an undo step and updates its text on Stopped.
  orvella::EditStop EndEditing();
  void InsertString(const QString& text);
  // Outside editing: the whole text becomes the string in the current format, laid out at the
  // anchor. False, the text unchanged, for an empty string.
  bool SetTextString(const QString& text);
  void InsertSymbol(char16_t character, int32_t symbolCommand);
  void OnKeyDown(int vk, bool shift);
  void OnChar(char16_t ch);
  // A press outside the box ends editing; the result says how (NotEditing when it did not end).
  orvella::EditStop OnPress(int32_t x, int32_t y);
  void OnDragSelect(bool leftButton, int32_t x, int32_t y);
  void OnRelease();
  void OnDoubleClick() { dragging_ = 0; }
  void OnFocusGained();
  void OnCompositionStart();
  // The composition so far; cursor is the caret's place inside it.
  void OnImeComposition(const QString& text, int cursor);
  void OnImeResult(const QString& text);
  void OnCompositionEnd();
  bool isComposing() const { return (inputFlags_ & 1u) != 0; }
  int compositionStart() const { return compStart_; }
  int compositionLength() const { return compLength_; }

  void MoveCaret(orvella::CaretMove direction);
  void ExtendSelection(orvella::CaretMove direction, bool shift);
  int CharIndexFromPoint(int32_t x, int32_t y) const;
  QPoint GetCaretPoint(int index) const;
  RectI GetCaretRect(int index) const;
  void UpdateCaret(int index);
  bool EnsureCaretVisible(bool redraw);
  void DeleteChars(int first);

  int caret() const { return caret_; }
  void setCaret(int index);
  int selectionStart() const { return selStart_; }
  int selectionEnd() const { return selEnd_; }
  bool hasSelection() const { return selEnd_ > selStart_ && selStart_ >= 0; }
  void setSelection(int start, int end);
  // The caret for the view to draw, view coordinates less the scroll offset; empty when hidden.
  RectI caretRect() const { return caretVisible_ ? caretRect_ : RectI{}; }
  // The highlighted spans, view coordinates; the view paints them as inverted frames over its
  // picture (InvertFrame), so nothing has to be erased from the page's pixels.
  const std::vector<RectI>& selectionRects() const { return highlight_; }
  static void InvertFrame(QImage& image, const RectI& rect);

 private:
  void init(orvella::ObjectPage* page);
  orvella::EditorContext* editor() const;
  void clearLayout();
  void dropEditorImage() override;
  bool keepsSizeOnMove() const override { return true; }
  void freePlayoutImage();
  // The part of the page, display coordinates, that the surface shows; none when that is not
  // known (a transformed surface without a page).
  std::optional<RectI> editorBound(QPainter* surface) const;
  // Lays the text out again after its characters or formats changed: the cache entries of
  // characters whose place changed are dropped, the box and handles follow.
  void relayout();
  void measure(stCharAttr& ch) const;
  std::vector<int> rangeIndexes() const;
  void insertAt(int index, const std::vector<stCharAttr>& records);
  void eraseRange(int first, int last);
  stCharAttr typedRecord(char16_t code) const;
  void replaceComposition(const QString& text);
  void deleteSelection();
  void repaintAfterEdit(const RectI& before, bool scrolled);
  void refreshHighlight();
  void showCaret();
  int lineOf(int index) const;
  RectI effectBounds(int32_t angle) const;
  stFontAttr currentFormat() const;
  bool applyStyle(const stText& style);
  // Renders into out at (sx, sy) from the logical anchor, with the 486-line rule when
  // stretchHeight486; false when nothing is to be drawn or an image could not be made.
  bool renderOutput(stImage* out, int32_t height, float sx, float sy) const;

  // What the archive and buffer records store, read whole before the object takes it.
  struct StoredText {
    int32_t flagA = 0, flagB = 1, locked = 0, rotation = 0, typing = 0;
    float x = 0, y = 0;
    RectI extension;
    stTextParams params{};
    stLayerSet layers;
    std::vector<stCharAttr> chars;
  };
  void writeFlags(orvella::ByteWriter& out) const;
  static void readFlags(orvella::ByteReader& in, StoredText& record);
  void take(StoredText& record);

  orvella::TextEditHost* host_ = nullptr;  // borrowed, while editing
  stTextParams params_{};
  stLayerSet layers_;
  std::vector<stCharAttr> chars_;
  QPointF anchor_;
  int32_t typing_ = 0;
  int compLength_ = 0;
  int compStart_ = 0;
  uint32_t inputFlags_ = 0;  // bit 0 composing; bit 1 candidate window (no source here)
  QPointF displayAnchor_;
  QString text_;
  stImage editorImage_{};
  CFESArray cache_;
  TextComposition composition_;  // an upright text's editor picture, from cache_
  int anchorIndex_ = -1;
  int caret_ = 0;
  RectI caretRect_;
  bool caretVisible_ = false;
  int selStart_ = -1;
  int selEnd_ = -1;
  std::vector<RectI> highlight_;
  std::vector<QPointF> positions_;
  std::vector<orvella::TextLine> lines_;
  float zoomFactor_ = 1.0f;
  int32_t dragging_ = 0;
  mutable RectI extraUpdate_;
  // Rolls and crawls. A rotated text scrolls from one image (playoutImage_); any other is laid
  // out once at output size and each band is composed from the characters that reach it, so no
  // image is larger than a band, however long the roll.
  struct ScrollLayout {
    bool ready = false;
    float sx = 1.0f, sy = 1.0f;  // the scale the characters are rendered at
    std::vector<QPointF> positions;
    std::vector<RectI> rects;    // each character's image; empty for blanks
    RectI unscaled;              // all characters' images, at the rendering scale
    bool stretch = false;        // 486 lines: rendered at scale 1, stretched across
    float stretchFactor = 1.0f;
    RectI bounds;                // what the page scrolls over, output pixels
  };
  void renderScrollBand(const RectI& band, QPainter* surface) const;

  stImage playoutImage_{};
  ScrollLayout scroll_;
  bool scrollImageFailed_ = false;
};
