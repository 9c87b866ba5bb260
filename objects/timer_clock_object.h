#pragma once

// A timer or a clock: a one-line text whose characters are generated, not typed. A timer shows
// its number of seconds in one of eight formats, a clock the local date or time in one of seven.
// It carries a whole attribute block and builds its characters from that block and the text
// each time it is prepared; the clock text does not advance by itself.
//
// It takes the attribute commands of a text and is moved, resized and stored like one, and it
// shows its characters with the block's layers and effects in the editor, in thumbnails and on
// still pages on air.

#include <cstdint>
#include <functional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QPointF>
#include <QString>

#include "objects/lmx_object.h"
#include "render/text_layout.h"

// The timer/clock settings, as the timer/clock dialog edits them and the records store them.
struct stTimerClock {
  int32_t mode;          // 0 timer, any other value clock
  int32_t timerFormat;   // 0 to 7
  int32_t clockFormat;   // 0 to 6
  int32_t startSeconds;  // the timer's value, the time it shows
  int32_t endSeconds;    // stored and copied only
  int32_t hour24;        // clock formats: non-zero shows the 24-hour hour
};
static_assert(sizeof(stTimerClock) == 24);

class CLMXObjectTC : public CLMXObject {
 public:
  static constexpr int32_t kTimerFormatCount = 8;
  static constexpr int32_t kClockFormatCount = 7;
  static constexpr int32_t kBufferSize = 4226;

  // Where a clock reads the local time; tests give a fixed one.
  using Clock = std::function<QDateTime()>;

  CLMXObjectTC();  // unbound, for archive loading
  // Empty settings and a zeroed block with the font part at width 100 (page and group readers).
  explicit CLMXObjectTC(orvella::ObjectPage* page);
  // A new object from the dialog's settings, with the editor's default attribute block.
  CLMXObjectTC(orvella::ObjectPage* page, const stTimerClock& settings);

  // The text for the settings. Timer formats show the hours, minutes and seconds given, each
  // field alone (no carry into the smaller ones); clock formats show hours 0 to 23 as the time of
  // day and, in format 6, the date with the weekday. AM/PM and weekday names come from the
  // locale. A format outside its range gives an empty text.
  static QString FormatText(const stTimerClock& settings, int32_t seconds, int32_t minutes,
                            int32_t hours, const QDate& date, const QLocale& locale);
  // The text shown now, in the user-interface language: the timer's start seconds (a negative
  // value from a file shows as 0), or the clock's local time.
  QString displayedText() const;

  // Storage.
  std::string_view className() const override { return "CLMXObjectTC"; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;
  int32_t GetBufferSize() const override { return kBufferSize; }
  void WriteBuffer(orvella::ByteWriter& out) const override;
  bool ReadBuffer(orvella::ByteReader& in, bool place) override;

  int32_t GetType() const override { return orvella::kObjectTimerClock; }
  int32_t GetRotation() const override { return 0; }
  QString GetName() const override { return displayedText(); }
  RectI GetUpdateRect() const override;

  void SetPage(orvella::ObjectPage* page) override;
  // Builds the characters afresh from the block and the text, and lays them out.
  orvella::ObjectOutcome Prepare() override;
  void FreeCache() override;
  void OnZoom() override;

  bool ApplyCommand(const orvella::CommandValue& value, int32_t code) override;
  void PostAttributesToFrame() override;

  // The characters composed afresh at each draw (a few of them, so nothing is cached).
  void Draw() override;
  void DrawTo(QPainter* surface) override;
  // From characters built afresh and laid out at output scale, so the engine's threads change
  // nothing here; a clock shows the time of the render.
  void RenderScaled(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height,
                    float sx, float sy) override;

  // The argument is ignored: the stored position is the anchor, the size comes from the layout.
  void UpdateLogicalRect(bool keepSize) override;
  // The base's handles without the rotation handle.
  void ComputeHandles() override;

  // Resizing scales the characters to the new box: the box is normalised, and one below a
  // display pixel either way is refused.
  RectI resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const override;
  bool TrackResize(const RectI& rect) override;

  const stTimerClock& settings() const { return settings_; }
  const stAttribute& attributes() const { return attr_; }
  QPointF anchor() const { return anchor_; }
  void setAnchor(QPointF anchor) { anchor_ = anchor; }
  QPointF displayAnchor() const { return displayAnchor_; }
  const std::vector<stCharAttr>& characters() const { return chars_; }
  // One per character: the rectangle its image would cover (no pixels), or empty.
  const std::vector<stImage>& glyphBoxes() const { return glyphBoxes_; }
  const std::vector<QPointF>& positions() const { return positions_; }
  const std::vector<orvella::TextLine>& lines() const { return lines_; }
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  struct StoredFields;
  // The fields both records hold in the same order: flags and anchor, then block and settings.
  void writePlace(orvella::ByteWriter& out) const;
  void writeLook(orvella::ByteWriter& out) const;
  void take(const StoredFields& stored);
  // Values from files kept where the layout can use them.
  void clampLoaded();
  void buildCharacters();
  // The characters into lines from the display anchor at the zoom factor; sets the display box.
  void layout();
  // layout, then UpdateLogicalRect, ComputeHandles and every glyph box recomputed.
  void relayout();
  void dropGlyphBoxes();
  // The displayed text's characters in the block's format and fill colour, measured.
  std::vector<stCharAttr> makeCharacters() const;
  // The characters at positions, with the block's layers and effects, into a new image (null
  // when there is nothing to show); the caller frees its pixels.
  stImage compose(const std::vector<stCharAttr>& chars, const std::vector<QPointF>& positions,
                  float sx, float sy) const;
  void freeLayout();
  void moveBy(int32_t dx, int32_t dy) override;
  bool keepsSizeOnMove() const override { return true; }
  // One display pixel whatever the value says, so a Shift step of ten pixels moves a timer/clock
  // by one.
  orvella::CommandOffset nudgeStep(int32_t code, const orvella::CommandOffset&) const override;
  void applyTextStyle(const stText& style);
  // The first character's format (and its colour, for a solid fill) into the selection block.
  void postCharacterFormat(stAttribute& selection) const;

  QPointF anchor_;  // logical position of the first baseline's start, stored
  stAttribute attr_;
  stTimerClock settings_{};
  std::vector<stCharAttr> chars_;
  QPointF displayAnchor_;
  std::vector<stImage> glyphBoxes_;
  std::vector<QPointF> positions_;  // n + 1 pen positions
  std::vector<orvella::TextLine> lines_;
  float zoomFactor_ = 1.0f;
  Clock clock_;
};
