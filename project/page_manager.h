#pragma once

// One page of a project: its objects from bottom to top, the objects selected in the editor, the
// page type, the effect block that tells the play engine how to bring the page on and off air,
// the blink and typing settings last chosen, the background picture, the thumbnail and the plain
// text of its text objects.
//
// The page owns its objects, its background and its thumbnail pixels; the selection only borrows
// objects of the object list. Objects never destroy themselves: when one reports that it is to go
// (Prepare, StopEditing), the page removes and destroys it after its own loop.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QString>

#include "objects/drag_tracker.h"
#include "objects/lmx_object.h"
#include "objects/object_factory.h"
#include "objects/text_object.h"
#include "platform/archive_registry.h"
#include "project/page_host.h"
#include "project/scroll_bands.h"
#include "records/page_effect.h"

struct stAniInfo;
struct stAniSettings;
struct stShape;

namespace orvella {

inline constexpr int32_t kPageStill = 0;
inline constexpr int32_t kPageRoll = 1;
inline constexpr int32_t kPageCrawl = 2;

class Clipboard;
struct PageDrag;

// The cursors CPageManager::CursorAt names; the view maps them to its own.
enum class PageCursor : int {
  Arrow = 0,
  Move,      // over an object: a drag moves it
  SizeNWSE,  // a sizing handle, by the direction it drags in
  SizeNESW,
  SizeNS,
  SizeWE,
  Rotate,    // the rotation handle
  Adjust,    // a shape's adjustment handle
};

// The find dialog's options.
struct FindOptions {
  int32_t direction = 1;  // 1 forward, any other value backward (the project walks the pages)
  int32_t matchCase = 0;
};

}  // namespace orvella

class CPageManager : public orvella::ArchiveObject,
                     public orvella::ObjectPage,
                     public orvella::TextEditHost,
                     public orvella::BackgroundOwner {
 public:
  using RectI = orvella::RectI;
  using ObjectList = std::vector<std::unique_ptr<CLMXObject>>;

  // A page created by class name or as a private copy: no project or view until Attach.
  CPageManager();
  // A new page of a project: takes the view's page area and the project's thumbnail size, and
  // makes its thumbnail file at once.
  CPageManager(orvella::PageProject* project, orvella::PageView* view);
  CPageManager(const CPageManager&) = delete;
  CPageManager& operator=(const CPageManager&) = delete;
  ~CPageManager() override;

  // Storage. The page record is written and read by the project file code.
  std::string_view className() const override { return "CPageManager"; }
  uint16_t schema() const override { return 0; }
  void store(orvella::ArchiveWriter& out) const override;
  bool load(orvella::ArchiveReader& in) override;

  // Binding.
  // Binds a page read from a file: view area, thumbnail size, scroll offsets 0, BindObjects,
  // LoadOrCreateThumbnail and UpdatePageText.
  void Attach(orvella::PageProject* project, orvella::PageView* view);
  // The page rectangle, size and origin from the view again (after a resize or zoom).
  void TakeViewRect();
  // The background forgets its loaded pixels; every object is bound to this page.
  void BindObjects();
  // Loads the named thumbnail file; when there is none, or it is missing or not a valid
  // thumbnail, makes a new file and takes its name.
  void LoadOrCreateThumbnail();

  // Objects and selection.
  // Appends on top (no redraw) and returns the object.
  CLMXObject* AddObject(std::unique_ptr<CLMXObject> object);
  // Takes the object out of both lists and hands it back; null, with the object list unchanged,
  // when it is not on the page. Clears the project's last-inserted object when it is this one.
  std::unique_ptr<CLMXObject> RemoveObject(CLMXObject* object);
  // Appends an object of this page to the selection; false when it is not on the page or is
  // already selected.
  bool AddToSelection(CLMXObject* object);
  void EmptySelection();
  // Destroys every object and empties both lists, then SyncLastInserted.
  void DeleteAllObjects();
  // Keeps the project's last-inserted object in step with the selection: the first selected
  // object with an attribute block, else none (and the layer buttons show the default block).
  void SyncLastInserted();
  const ObjectList& objects() const { return objects_; }
  const std::vector<CLMXObject*>& selection() const { return selection_; }
  bool isSelected(const CLMXObject* object) const;

  // Sets the modified flag; setting it marks the project modified too.
  void SetModified(bool modified);
  bool IsModified() const { return modified_ != 0; }
  // Hands the page to the project's undo store; a page without a project records nothing.
  void PushUndo(int32_t kind);

  // Hits, page coordinates. The topmost object whose hit test takes the point; null when none.
  CLMXObject* ObjectFromPoint(int32_t x, int32_t y) const;
  // The first handle 0 to 8 of the selected objects, topmost first; -1 when none.
  int HandleFromPoint(int32_t x, int32_t y) const;
  // Whether the one selected object has an adjustment handle under the point.
  bool HitTestAdjustHandle(int32_t x, int32_t y) const;
  // The union of the selected objects' update rectangles; empty when nothing is selected.
  RectI GetSelectionBounds() const;

  // Selection queries. "Single": exactly one object selected.
  bool HasSelection() const;
  bool HasSingleSelection() const;
  bool HasMultipleSelection() const;
  bool IsSingleTextSelected() const;
  bool IsSingleUnrotatedTextSelected() const;
  bool IsSingleTimerSelected() const;
  bool IsSingleAnimationSelected() const;
  bool IsSingleGroupSelected() const;
  bool IsSingleShapeSelected() const;
  bool IsSinglePictureSelected() const;
  bool IsSingleTextOrTimerSelected() const;
  bool IsTextInSelection() const;
  bool IsTextOrTimerInSelection() const;
  bool IsShapeInSelection() const;
  bool IsPictureInSelection() const;
  // The one selected object is a text being edited in place.
  bool IsEditingText() const;
  bool IsSelectionEditing() const;
  bool IsSelectionLocked() const;
  bool IsSelectionBlinking() const;
  bool CanSelectionBlink() const;
  bool IsSelectionTyping() const;
  void SetSelectionLocked(bool locked);
  // Text and timer/clock objects.
  static bool HasTextAttributes(const CLMXObject& object);
  // Text, shape and timer/clock objects.
  static bool UsesAttributeBlock(const CLMXObject& object);
  bool IsScrollPage() const;

  // Lifecycle.
  // Gives the view the page type (once its layout is done) and takes its page area, recomputes
  // the scroll position, empties the selection, reloads an enabled background unless
  // keepBackground, prepares every object, and marks the page prepared.
  void PrepareObjects(bool keepBackground);
  // The same without showing scroll bars, the background always reloaded.
  void ReprepareObjects();
  // The view step and scroll position, and an enabled background freed and reloaded; the objects
  // are left as they are.
  void RefreshLayout();
  void PrepareAllObjects();
  void FreeObjectCaches();
  // Ends editing, empties the selection and drops the background pixels and the objects' caches.
  void Unprepare();
  // Puts the frame back in select mode and ends the first in-place edit found, in list order.
  // True when an object was being edited.
  bool StopEditing();
  void ResetEffect();
  // After the page type changed: editing stopped, scroll offsets 0, the in and out types that go
  // with the type, the view area again, every object re-zoomed, and the view repainted.
  void ApplyPageType();
  // After a zoom change: surface, scroll position, background, objects, repaint.
  void OnZoomChanged();

  // Drawing and playout rendering (page_render.cpp) -------------------------------------------
  // Editor, into the view's page pixels: the background, every object in list order with its
  // blink and typing marks, then the guides written straight into the pixels (safety zones 1 and
  // 2, SD area, centre lines, grid), so they lie on top.
  void Render();
  // The same without one object (the picture under a dragged or edited object).
  void RenderExcept(const CLMXObject* left);
  // The page's background picture over the editor background, or the editor background alone.
  void RenderBackground();
  // The handles of the selected objects.
  void DrawHandles();
  void DrawSafetyZone(int32_t marginPercent);
  void DrawSDArea();
  void DrawCentreLines();
  void DrawGrid();
  // Repaints the page area (one pixel wider on every side), or the selection's part of it.
  void InvalidatePageArea();
  void InvalidateSelection();
  // Render, handles, and the page area repainted.
  void RedrawPageArea();
  // Render and handles, or only the background until start-up is finished; the whole view
  // repainted.
  void Redraw();
  // Drops the editor-background image so that the next render loads it again.
  void FreeBackgroundCache();
  // The page's background and objects (their thumbnail pass, no editor background) scaled into
  // the thumbnail pixels, bottom row first.
  void RenderThumbnail();
  // The page at width x height into pixels A (premultiplied), and its background alone into
  // pixels B when graphics B is given.
  void RenderForExport(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                       uint32_t* pixelsB, int32_t width, int32_t height);

  // Playout, on the engine's and the output effect's threads, on pages the editor leaves alone;
  // the page takes no lock.
  bool IsAnimatedStillPage() const;
  bool HasBlinkingObject() const;
  // A still page renders its frame; a roll or crawl prepares its objects' scroll images.
  void RenderPlayoutFrame(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                          uint32_t* pixelsB, int32_t width, int32_t height);
  // The background into pixels A (and B when given: the alternate blink picture), then every
  // object's output frame into graphics A.
  void RenderStillFrame(QPainter* graphicsA, uint32_t* pixelsA, QPainter* graphicsB,
                        uint32_t* pixelsB, int32_t width, int32_t height);
  void PrepareScrollFrame(int32_t width, int32_t height);
  void BeginScrollPlayout(int32_t width, int32_t height);
  void EndScrollPlayout();
  // The output-sized bands a roll or crawl needs, with the padding that rounds its travel to the
  // canvas; 0 (padding untouched) for a still page or one without objects.
  int32_t GetScrollBandCount(int32_t* padding, int32_t width, int32_t height) const;
  // Band `band` of a roll or crawl into `graphics` / `target`; nothing on a still page.
  void RenderScrollBand(int32_t band, QPainter* graphics, uint32_t* target, int32_t width,
                        int32_t height, int32_t extra);
  // Appends the animation layers of the page's animation objects, in list order, for an output
  // that scales page coordinates by (sx, sy).
  void CollectAnimationLayers(std::vector<stAniInfo>* layers, float sx, float sy) const;

  // Selection queries on text objects (page_text_queries.cpp).
  // The one selected object is a text being edited with a range of its characters selected.
  bool HasTextRangeSelected() const;
  // Something is selected, and either a text range is selected in the edited text or nothing
  // selected is being edited.
  bool CanCopySelection() const;
  // With exactly one text selected, fills the style record from it; false otherwise.
  bool GetSelectedTextStyle(stText* out) const;
  // Selection queries on the other object kinds (page_object_queries.cpp).
  // One picture selected, and its key-colour pick mode is on.
  bool IsPictureInEditMode() const;
  // The settings of the one selected animation; null otherwise.
  const stAniSettings* GetSelectedAnimationSettings() const;
  // With exactly one shape selected, fills the style record from it; false otherwise.
  bool GetSelectedShapeStyle(stShape* out) const;
  // The Object folder and the file name of the first selected object when it is a picture; else
  // empty.
  QString GetSelectedPicturePath() const;
  // ---------------------------------------------------------------------------------------------

  // Text.
  // The texts of the text objects in list order (their GetName), each after the first preceded
  // by a carriage return, with every run of carriage returns then cut to one.
  void UpdatePageText();
  QString GetPageText() const { return pageText_; }
  // The first text object, in list order, after `start` (from the first when `start` is null or
  // not on the page) whose text holds `text`. Without match case the object's text is lower-cased
  // first; the caller lower-cases `text`.
  CLMXObject* FindText(const QString& text, const orvella::FindOptions& options,
                       const CLMXObject* start) const;
  // The project's Object folder and the background file name when the background is enabled;
  // else empty.
  QString GetBackgroundPath() const;

  // The background picture.
  // Brings an image file into the project's Object folder as the page's background; false, with
  // the background as it was, when the file is no picture or cannot be brought in.
  bool SetBackgroundFile(const QString& path);
  // Loads the named picture again; false when the page names none (it is then disabled) or the
  // file cannot be loaded (the name is kept, the picture marked missing).
  bool LoadBackground();
  // Names a picture already in the Object folder and enables the background, to be loaded at the
  // next LoadBackground; false, nothing changed, for a name that is not bare.
  bool SetBackgroundName(const QString& name);

  // Editor scroll state of rolls and crawls (nothing on still pages).
  // The scroll offset from the bands, given to the view's scroll bar and taken back as it sets it.
  void UpdateScrollPosition();
  // A position from the view's scroll bar; when it changed, editing stops and the view repaints.
  void SetVerticalScroll(int32_t position);
  void SetHorizontalScroll(int32_t position);
  // Scrolls so that the caret rectangle (display coordinates) shows. True when it scrolled.
  bool ScrollToRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // In-place editing of a text of this page, at a view point: the text becomes the one selected
  // object, the page is drawn under it and it starts editing with this page as its host. False
  // when the text is not on the page or another text is being edited.
  bool BeginTextEdit(int32_t x, int32_t y, CLMXObjectText* text, bool atStart);
  // What the edited text asks of its page.
  bool isScrollingPage() const override { return IsScrollPage(); }
  // The caret rectangle arrives in view coordinates; ScrollToRect takes display ones.
  bool scrollToRect(const RectI& viewRect) override;
  void renderWithout(const CLMXObject* object) override { RenderExcept(object); }

  // What the objects see of their page.
  QPoint scrollOffset() const override { return {scrollX_, scrollY_}; }
  RectI pageRect() const override { return pageRect_; }
  QPoint origin() const override { return {originX_, originY_}; }
  float zoom() const override;
  bool IsRectVisible(const RectI& displayRect) const override;
  // Always the view's current painter, so a page never keeps one the view has replaced.
  QPainter* drawingSurface() override;
  void invalidate(const RectI& viewRect) override;
  orvella::EditorContext* editor() override { return frame(); }
  QString objectFolder() const override;
  bool importMediaFile(const QString& sourcePath, QString* name) override;

  // Fields.
  orvella::PageProject* project() const { return project_; }
  orvella::PageView* view() const { return view_; }
  orvella::PageFrame* frame() const;
  int32_t pageType() const { return pageType_; }
  // Stores the type only; ApplyPageType makes the page follow it.
  void setPageType(int32_t type) { pageType_ = type; }
  const stPageEffect& effect() const { return effect_; }
  void setEffect(const stPageEffect& effect) { effect_ = effect; }
  const stBlink& blink() const { return blink_; }
  void setBlink(const stBlink& blink) { blink_ = blink; }
  const stTyping& typing() const { return typing_; }
  void setTyping(const stTyping& typing) { typing_ = typing; }
  const orvella::ScrollBands& bands() const { return bands_; }
  void setBands(const orvella::ScrollBands& bands) { bands_ = bands; }
  int32_t pageWidth() const override { return pageWidth_; }
  int32_t pageHeight() const override { return pageHeight_; }
  // The background; null until one is given.
  orvella::PageBackground* background() const { return background_.get(); }
  void setBackground(std::unique_ptr<orvella::PageBackground> background);
  const QString& thumbnailName() const { return thumbnailName_; }
  void setThumbnailName(const QString& name) { thumbnailName_ = name; }
  int32_t thumbnailWidth() const { return thumbWidth_; }
  int32_t thumbnailHeight() const { return thumbHeight_; }
  // thumbnailWidth × thumbnailHeight × 4 bytes, bottom row first; null until loaded or made.
  uint8_t* thumbnailPixels() const { return thumbnailPixels_.get(); }
  bool isPrepared() const { return prepared_ != 0; }

  // Stored forms: the snapshot, the page buffer, the object clipboard block (page_records.cpp;
  // the page record is store and load above). Every reader reads the whole form first and changes
  // the page only when all of it was sound.
  // The object classes by type code; tests hand in stand-ins.
  using ObjectMaker = std::unique_ptr<CLMXObject> (*)(int32_t type, orvella::ObjectPage* page);

  // The page record without its header, blink settings and typing settings (undo records).
  void storeSnapshot(orvella::ArchiveWriter& out) const;
  // Replaces the objects and the stored fields, binds the objects to this page, prepares them,
  // rebuilds the page text and marks the page modified. The blink and typing settings stay.
  bool loadSnapshot(orvella::ArchiveReader& in);

  // The object classes copies are made of (a Ctrl-drag); tests hand in stand-ins.
  void setObjectMaker(ObjectMaker make) { objectMaker_ = make; }

  // The bytes of the page buffer: the 612-byte header and the objects' buffer records.
  size_t GetBufferSize() const;
  // The page buffer with the bare background name (the play page's private copy). False when an
  // object wrote another length than its GetBufferSize.
  bool WriteToBuffer(orvella::ByteWriter& out) const;
  // Reads a page buffer written by WriteToBuffer; objects read themselves with ReadFileBuffer,
  // and one whose read fails is dropped. False, with the page unchanged, for a short or malformed
  // buffer or an unknown type code.
  bool ReadFromBuffer(orvella::ByteReader& in, ObjectMaker make = &orvella::createObject);
  // As WriteToBuffer, with the background and media as full paths (the page clipboard).
  bool ExportToBuffer(orvella::ByteWriter& out) const;
  // As ReadFromBuffer, for a page of this project: the background picture is imported into the
  // project (disabled when it cannot be), objects read with ReadBuffer and import their media.
  bool ImportFromBuffer(orvella::ByteReader& in, ObjectMaker make = &orvella::createObject);

  // Puts the selected objects on the clipboard as an object block. False when nothing is
  // selected, an object is being edited (its own copy command copies text ranges), or the
  // clipboard refused the data.
  bool CopyToClipboard(orvella::Clipboard& clipboard) const;
  // Adds the objects of an object block (count and records, without the clipboard header): each
  // reads itself with ReadBuffer placed into view and is prepared; on `currentPage` they are
  // selected too. False, with nothing added, for a malformed block or an unknown type code.
  bool ReadObjectClipboard(QByteArrayView block, CPageManager* currentPage,
                           ObjectMaker make = &orvella::createObject);
  // A new text object holding `text`, prepared, centred in the page and appended; on
  // `currentPage` it is selected too. False, nothing added, for an empty text.
  bool AddTextFromString(const QString& text, CPageManager* currentPage);

  // Writes the thumbnail pixels back into the page's thumbnail file when the page is modified and
  // clears the flag; the flag stays when the file cannot be written.
  bool RewriteThumbnail();
  // Renders the thumbnail again and writes it into its file, modified or not: for a page whose
  // file may be older than the page (restored from a working copy saved without thumbnails).
  bool RemakeThumbnail();

  // Commands (page_commands.cpp, page_arrange.cpp, page_separate.cpp) -------------------------
  // Runs a ribbon, menu or key command on the page. 1 when the command was carried out, 0 when
  // it is not a page command or did not apply (nothing changed then). `object` is the target of
  // kCmdSetDisplayRect alone. A change ends with the completion steps (CompleteChange).
  int ExecuteCommand(const orvella::CommandValue& value, int32_t command,
                     CLMXObject* object = nullptr);
  // Sets the page's effect block, blink and typing settings; 1 when handled (the page is marked
  // modified and the project told, no undo record), 0 for any other command.
  int ApplyEffectCommand(const orvella::CommandValue& value, int32_t command);
  // The effect block becomes `effect` as one change of the page: modified, one undo record, the
  // project told. 0, nothing done, when it is the block the page has.
  int ChangeEffect(const stPageEffect& effect);
  // Removes and destroys every selected object (an edited text stops editing first).
  void DeleteSelection();
  // Removes the selected character range of the text being edited; false when there is none.
  bool CutTextRange();
  // The completion steps of a change: page text, thumbnail, the project told (once), modified flag
  // and one undo record of the page. Always 1.
  int CompleteChange();

  // Mouse and selection (page_mouse.cpp, page_selection.cpp) ------------------------------------
  // Points are view (client) coordinates unless said otherwise.
  // The hit code of a press at a page point (view point minus the page origin): 0 to 7 a sizing
  // handle of the single selected object, 8 a rotation handle (object written out), 9 an
  // adjustment handle, 10 a sizing handle with several selected, 11 empty place with nothing
  // selected, 12 empty place (the selection was cleared), 13 the one selected object, 14 an
  // object when nothing was selected (now selected), 15 an object while others are selected.
  int HitTest(int32_t x, int32_t y, CLMXObject** object);
  // A left press: hit test, then the drag that goes with the code starts. True when a drag is
  // tracking now (the view grabs the mouse and feeds the moves and the release).
  bool OnLButtonDown(const orvella::PointerEvent& event);
  void OnMouseMove(const orvella::PointerEvent& event);
  // Ends the drag; the change it made is one undo record.
  void OnLButtonUp(const orvella::PointerEvent& event);
  // Edits an unlocked text under the point (select tool), else starts a new text there.
  void OnLButtonDblClk(const orvella::PointerEvent& event);
  // Escape, focus lost, grab lost: the drag ends and changes nothing.
  void CancelTracking();
  bool IsTracking() const;
  // The outlines and the rubber band of the running drag, inverted into the image of the page
  // as the view shows it (page coordinates), so they show over dark and light content alike.
  void PaintTrackingOverlay(QImage* pageImage) const;
  // The cursor the view shows over a point (orvella::PageCursor).
  int CursorAt(QPoint point) const;
  // Starts dragging out a new shape of the frame's shape kind from a press; false when it cannot
  // start. On release the shape joins the page when its box is at least 1 x 1.
  bool InsertShapeByDrag(const orvella::PointerEvent& event);

  // The selection becomes the object alone (none when it is not on the page).
  void SelectObject(CLMXObject* object);
  void ClearSelection();
  // Shift click: the object under the point leaves or joins the selection.
  void ToggleSelectionAt(int32_t x, int32_t y);
  // Right click: an unselected object under the point becomes the selection; empty place clears.
  void SelectAt(int32_t x, int32_t y);
  void SelectAll();
  // Tab and Shift+Tab: the object after (before) the selected one, wrapping at the ends.
  void SelectNextObject();
  void SelectPreviousObject();
  // Enter: the one selected text starts editing with the caret at its start. False otherwise.
  bool EditSelectedText();
  // A new empty text at the point, selected and edited; nothing is recorded until it changes.
  void InsertTextAt(int32_t x, int32_t y);
  // The first selected animation plays its preview over the page.
  void PlaySelectedAnimation();
  // What the page does after an edit ended (through StopEditing or a press outside the text):
  // a text left blank is removed; the page is redrawn, its thumbnail rendered, the page marked
  // modified, one undo record pushed, the page text rebuilt and the project told.
  void EditingEnded(CLMXObject* object, orvella::EditStop stop);
  // ---------------------------------------------------------------------------------------------

 private:
  void bind(orvella::PageProject* project, orvella::PageView* view);
  void takeThumbnailSize();
  // Writes the thumbnail pixels into the page's thumbnail file; false when there is none to write.
  bool writeThumbnailFile() const;
  void takeViewLayout(bool showScrollBars);
  void reloadBackground(bool freeFirst);
  // Prepare on every object; those that report they are to go are removed and destroyed after.
  void prepareEach();
  void destroyObject(CLMXObject* object);
  bool holds(const CLMXObject* object) const;
  void rezoomObjects();
  void repaintView();
  // ApplyEffectCommand without telling the project.
  int setEffectField(const orvella::CommandValue& value, int32_t command);
  // Editing helpers.
  RectI toView(const RectI& displayRect) const;
  void redrawSelection(const RectI& before);
  void mouseCompletion(bool onThumbnail);
  void recordTyping();
  int applyAttributeCommand(const orvella::CommandValue& value, int32_t command, bool textOnly);
  int insertObject(std::unique_ptr<CLMXObject> object, bool centre);
  int changePageType(int32_t type);
  int pasteIntoEditedText();
  int group();
  int ungroup();
  int align(int32_t command);
  int restack(int32_t command);
  int separate(int32_t command);
  bool moveObjectTo(CLMXObject* object, const RectI& rect);
  void duplicateSelection();
  void startMove(const orvella::PointerEvent& event, int code, const RectI& previous);
  void startRotate(const orvella::PointerEvent& event, CLMXObject* object);
  void startBand(const orvella::PointerEvent& event);
  void followMove(const orvella::PointerEvent& event);
  void followRotate(const orvella::PointerEvent& event);
  void endMove(const orvella::PointerEvent& event);
  void endRotate(const orvella::PointerEvent& event);
  void endBand(const orvella::PointerEvent& event);
  void endObjectDrag(bool changed, const RectI& before);
  void endCreateShape(const orvella::PointerEvent& event);
  void selectStep(int step);
  const CLMXObject* singleSelected() const;
  bool singleOfType(int32_t type) const;
  template <class Pred>
  bool anySelected(Pred pred) const;

  int32_t scrollX_ = 0;
  int32_t scrollY_ = 0;
  int32_t pageWidth_ = 0;
  int32_t pageHeight_ = 0;
  int32_t originX_ = 0;
  int32_t originY_ = 0;
  RectI pageRect_;
  orvella::PageView* view_ = nullptr;        // borrowed
  orvella::PageProject* project_ = nullptr;  // borrowed
  int32_t thumbWidth_ = 0;
  int32_t thumbHeight_ = 0;
  int32_t pageType_ = orvella::kPageStill;
  stPageEffect effect_ = orvella::kDefaultPageEffect;
  QString thumbnailName_;
  stBlink blink_{};
  stTyping typing_{};
  std::unique_ptr<orvella::PageBackground> background_;
  ObjectList objects_;
  std::vector<CLMXObject*> selection_;
  std::unique_ptr<uint8_t[]> thumbnailPixels_;
  int32_t modified_ = 0;
  int32_t prepared_ = 0;
  QString pageText_;
  orvella::ScrollBands bands_;
  std::unique_ptr<orvella::PageDrag> drag_;  // the running mouse drag; null when none
  ObjectMaker objectMaker_ = &orvella::createObject;
  // The edited text as it was when editing began, to tell whether the edit changed anything;
  // an edit begun elsewhere counts as a change when it removes its text.
  QByteArray editStart_;
  bool editStartBlank_ = false;
  // A command recorded the text while it was edited: its end is a step even when it matches the
  // start (a record equal to the newest is dropped by the history).
  bool recordedWhileEditing_ = false;
};
