/*
 * Owns a page's objects and runs what happens to them: binding to a project and view, selecting,
 * hit testing, preparing for display, scrolling and starting a text edit. The selection holds
 * plain pointers into the owned list, so an object has to leave the selection and any drag before
 * it is destroyed. Project and view are borrowed and may be null, in which case the steps that
 * need them are skipped or use a default. The page's place is copied from the view, and the scroll
 * offsets are worked out from the bands and that page size, so the layout has to be taken before
 * the scroll position.
 */
#include "project/page_manager.h"

#include "project/page_background.h"

#include <algorithm>

#include "platform/folders.h"
#include "project/media_import.h"
#include "project/page_thumbnail.h"
#include "project/page_tracking.h"

using orvella::EditStop;
using orvella::ObjectOutcome;
using orvella::RectI;

namespace {

// The in and out transitions a page type implies: rolls and crawls scroll in and out, a still
// page cuts in and goes without transition.
void setEffectTypesFor(int32_t pageType, stPageEffect* effect) {
  switch (pageType) {
    case orvella::kPageRoll:
      effect->inType = 0;
      effect->outType = 0;
      break;
    case orvella::kPageCrawl:
      effect->inType = 1;
      effect->outType = 1;
      break;
    default:
      effect->inType = 3;
      effect->outType = 2;
      break;
  }
}

// Turns each run of carriage returns into one: "a\r\r\rb" becomes "a\rb". A run at the start or
// end also shrinks to one but does not vanish.
QString collapseCarriageReturns(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\r' && !out.isEmpty() && out.back() == u'\r') continue;
    out += c;
  }
  return out;
}

}  // namespace

// Every page owns its background, enabled or not.
CPageManager::CPageManager() : background_(std::make_unique<CPageBackground>(this)) {}

// Delegating first means the background exists before anything else runs. bind has to precede the
// thumbnail step, which needs the thumbnail size taken there.
CPageManager::CPageManager(orvella::PageProject* project, orvella::PageView* view)
    : CPageManager() {
  bind(project, view);
  LoadOrCreateThumbnail();
}

CPageManager::~CPageManager() = default;

// Binding ---------------------------------------------------------------------------------------

void CPageManager::bind(orvella::PageProject* project, orvella::PageView* view) {
  // A null project or view is accepted; the sizes that would come from it then keep their earlier
  // values.
  project_ = project;
  view_ = view;
  TakeViewRect();
  takeThumbnailSize();
}

// Joins a page that may already hold objects to its project and view. BindObjects points each
// object back to this page and makes the background forget its pixels. The scroll offsets only
// start at 0 here; UpdateScrollPosition later derives them from the bands.
void CPageManager::Attach(orvella::PageProject* project, orvella::PageView* view) {
  bind(project, view);
  scrollX_ = 0;
  scrollY_ = 0;
  BindObjects();
  LoadOrCreateThumbnail();
  UpdatePageText();
}

void CPageManager::TakeViewRect() {
  if (!view_) return;
  pageRect_ = view_->pageRect();
  pageWidth_ = pageRect_.width();
  pageHeight_ = pageRect_.height();
  originX_ = pageRect_.l;
  originY_ = pageRect_.t;
}

void CPageManager::takeThumbnailSize() {
  if (!project_) return;
  const QSize size = project_->thumbnailSize();
  thumbWidth_ = size.width();
  thumbHeight_ = size.height();
}

void CPageManager::BindObjects() {
  if (background_) background_->Reset();
  for (const auto& object : objects_) object->SetPage(this);
}

// Tries the stored file, then a new file, then plain memory. The memory buffers start zeroed and
// take 4 bytes a pixel, so 300 x 170 needs 204,000 bytes; the cast to size_t comes first so that
// the product is not computed in int.
void CPageManager::LoadOrCreateThumbnail() {
  if (!project_) return;
  const QString dataFolder = project_->dataFolder();
  // A project without a Data folder keeps its thumbnails in memory: an empty folder would put
  // the files wherever the program happens to run.
  if (dataFolder.isEmpty()) {
    if (thumbWidth_ > 0 && thumbHeight_ > 0)
      thumbnailPixels_ =
          std::make_unique<uint8_t[]>(static_cast<size_t>(thumbWidth_) * thumbHeight_ * 4);
    return;
  }
  if (!thumbnailName_.isEmpty()) {
    thumbnailPixels_ = LoadPageThumbnail(dataFolder, thumbnailName_, thumbHeight_);
    if (thumbnailPixels_) return;
  }
  // A missing or damaged file is replaced, so the page always has a thumbnail to draw into and
  // to write back; the new name has to reach the project file.
  QString name;
  thumbnailPixels_ = NewPageThumbnail(dataFolder, &name, thumbWidth_, thumbHeight_);
  if (thumbnailPixels_) {
    // Has to be read before the name is overwritten. Only a page that already had a name is marked
    // modified here; one getting its first thumbnail is not.
    const bool replaced = !thumbnailName_.isEmpty();
    thumbnailName_ = name;
    if (replaced) SetModified(true);
    return;
  }
  // No file can be made now: keep the stored name for a later try and draw into memory.
  if (thumbWidth_ > 0 && thumbHeight_ > 0)
    thumbnailPixels_ =
        std::make_unique<uint8_t[]>(static_cast<size_t>(thumbWidth_) * thumbHeight_ * 4);
}

// Destroys the previous background. Null is accepted, which is why the other methods test
// background_ before using it.
void CPageManager::setBackground(std::unique_ptr<orvella::PageBackground> background) {
  background_ = std::move(background);
}

orvella::PageFrame* CPageManager::frame() const { return project_ ? project_->frame() : nullptr; }

float CPageManager::zoom() const {
  const orvella::PageFrame* f = frame();
  return f ? f->zoom() : 100.0f;
}

// Objects and selection -------------------------------------------------------------------------

CLMXObject* CPageManager::AddObject(std::unique_ptr<CLMXObject> object) {
  // The page takes ownership and hands back a borrowed pointer. The object lands at the end of the
  // list, where ObjectFromPoint looks first; selecting it and marking the page modified are
  // separate calls.
  if (!object) return nullptr;
  objects_.push_back(std::move(object));
  return objects_.back().get();
}

// Passes ownership to the caller, so ignoring the result destroys the object, as destroyObject
// does. The pointers held by the drag, the project and the selection are dropped before the object
// leaves the list. For an object the page does not hold the result is null, though the drag has
// been cancelled by then.
std::unique_ptr<CLMXObject> CPageManager::RemoveObject(CLMXObject* object) {
  if (!object) return nullptr;
  // A drag holds pointers to the objects it moves.
  CancelTracking();
  if (project_ && project_->lastInsertedObject() == object) {
    project_->setLastInsertedObject(nullptr);
    project_->attributeBlockChanged(orvella::AttributeBlock::kDefault);
  }
  std::erase(selection_, object);
  const auto it = std::find_if(objects_.begin(), objects_.end(),
                               [object](const auto& owned) { return owned.get() == object; });
  if (it == objects_.end()) return nullptr;
  std::unique_ptr<CLMXObject> taken = std::move(*it);
  objects_.erase(it);
  return taken;
}

void CPageManager::destroyObject(CLMXObject* object) {
  RemoveObject(object);
  SetModified(true);
}

bool CPageManager::isSelected(const CLMXObject* object) const {
  return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

bool CPageManager::holds(const CLMXObject* object) const {
  return object && std::any_of(objects_.begin(), objects_.end(),
                               [object](const auto& owned) { return owned.get() == object; });
}

// Keeps the selection free of duplicates and limited to objects this page owns; null is refused
// through holds. The order of selecting is kept, and SyncLastInserted and HandleFromPoint depend
// on it.
bool CPageManager::AddToSelection(CLMXObject* object) {
  if (!holds(object) || isSelected(object)) return false;
  selection_.push_back(object);
  return true;
}

void CPageManager::EmptySelection() { selection_.clear(); }

// The selection is emptied before the objects it points to are freed. SyncLastInserted then finds
// nothing selected and clears the project's pointer, which it tests only against null and does not
// follow, so it may run after the objects are gone.
void CPageManager::DeleteAllObjects() {
  CancelTracking();
  selection_.clear();
  objects_.clear();
  SyncLastInserted();
}

// Makes the ribbon's object follow the selection: the first selected text, timer or shape is
// taken. With a picture selected first and a shape second, the shape is chosen. If none qualifies,
// the pointer is cleared and the default block shown. An unchanged choice returns early, so its
// attributes are not posted again.
void CPageManager::SyncLastInserted() {
  if (!project_) return;
  const auto withBlock = std::find_if(selection_.begin(), selection_.end(),
                                      [](const CLMXObject* o) { return UsesAttributeBlock(*o); });
  if (withBlock == selection_.end()) {
    if (project_->lastInsertedObject()) {
      project_->setLastInsertedObject(nullptr);
      project_->attributeBlockChanged(orvella::AttributeBlock::kDefault);
    }
    return;
  }
  if (*withBlock == project_->lastInsertedObject()) return;
  project_->setLastInsertedObject(*withBlock);
  (*withBlock)->PostAttributesToFrame();
}

// Setting the mark also reaches the project; clearing it affects this page alone.
void CPageManager::SetModified(bool modified) {
  modified_ = modified ? 1 : 0;
  if (modified && project_) project_->SetModified(true);
}

void CPageManager::PushUndo(int32_t kind) {
  if (project_) project_->PushPageUndo(kind, this);
}

// Hits ------------------------------------------------------------------------------------------

CLMXObject* CPageManager::ObjectFromPoint(int32_t x, int32_t y) const {
  // Runs backwards, so where objects overlap the one later in the list is hit.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if ((*it)->HitTest(x, y)) return it->get();
  return nullptr;
}

// Asks the most recently selected object first. Handle numbers start at 0, so -1 means no hit; the
// result does not say which object the handle belongs to.
int CPageManager::HandleFromPoint(int32_t x, int32_t y) const {
  for (auto it = selection_.rbegin(); it != selection_.rend(); ++it) {
    const int handle = (*it)->HitHandle(x, y);
    if (handle >= 0) return handle;
  }
  return -1;
}

bool CPageManager::HitTestAdjustHandle(int32_t x, int32_t y) const {
  const CLMXObject* one = singleSelected();
  return one && one->HasAdjustHandle() && one->HitAdjustHandle(x, y);
}

RectI CPageManager::GetSelectionBounds() const {
  RectI bounds;
  for (const CLMXObject* object : selection_) bounds = unite(bounds, object->GetUpdateRect());
  return bounds;
}

// Selection queries -----------------------------------------------------------------------------

const CLMXObject* CPageManager::singleSelected() const {
  // Null both for an empty selection and for several objects, so callers test the result before
  // using it.
  return selection_.size() == 1 ? selection_.front() : nullptr;
}

bool CPageManager::singleOfType(int32_t type) const {
  const CLMXObject* one = singleSelected();
  return one && one->GetType() == type;
}

// One match is enough and an empty selection gives false. IsSelectionLocked, for example, is true
// when one of three selected objects is locked.
template <class Pred>
bool CPageManager::anySelected(Pred pred) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [&pred](const CLMXObject* o) { return pred(*o); });
}

namespace {

// The type is captured by value because the returned predicate outlives this call.
auto ofType(int32_t type) {
  return [type](const CLMXObject& o) { return o.GetType() == type; };
}

}  // namespace

bool CPageManager::HasSelection() const { return !selection_.empty(); }
bool CPageManager::HasSingleSelection() const { return selection_.size() == 1; }
bool CPageManager::HasMultipleSelection() const { return selection_.size() > 1; }
bool CPageManager::IsSingleTextSelected() const { return singleOfType(orvella::kObjectText); }

bool CPageManager::IsSingleUnrotatedTextSelected() const {
  // The type test has to come first: it is what guarantees that singleSelected() is not null.
  return IsSingleTextSelected() && singleSelected()->GetRotation() == 0;
}

bool CPageManager::IsSingleTimerSelected() const {
  return singleOfType(orvella::kObjectTimerClock);
}
bool CPageManager::IsSingleAnimationSelected() const {
  return singleOfType(orvella::kObjectAnimation);
}
bool CPageManager::IsSingleGroupSelected() const { return singleOfType(orvella::kObjectGroup); }
bool CPageManager::IsSingleShapeSelected() const { return singleOfType(orvella::kObjectShape); }
bool CPageManager::IsSinglePictureSelected() const {
  return singleOfType(orvella::kObjectPicture);
}

bool CPageManager::IsSingleTextOrTimerSelected() const {
  const CLMXObject* one = singleSelected();
  return one && HasTextAttributes(*one);
}

bool CPageManager::IsTextInSelection() const { return anySelected(ofType(orvella::kObjectText)); }
bool CPageManager::IsTextOrTimerInSelection() const {
  return anySelected([](const CLMXObject& o) { return HasTextAttributes(o); });
}
bool CPageManager::IsShapeInSelection() const {
  return anySelected(ofType(orvella::kObjectShape));
}
bool CPageManager::IsPictureInSelection() const {
  return anySelected(ofType(orvella::kObjectPicture));
}

bool CPageManager::IsEditingText() const {
  return IsSingleTextSelected() && singleSelected()->IsEditing();
}

bool CPageManager::IsSelectionEditing() const {
  return anySelected([](const CLMXObject& o) { return o.IsEditing(); });
}
bool CPageManager::IsSelectionLocked() const {
  return anySelected([](const CLMXObject& o) { return o.isLocked(); });
}
bool CPageManager::IsSelectionBlinking() const {
  return anySelected([](const CLMXObject& o) { return o.GetBlink(); });
}
bool CPageManager::CanSelectionBlink() const {
  return anySelected([](const CLMXObject& o) { return o.CanBlink(); });
}
bool CPageManager::IsSelectionTyping() const {
  return anySelected([](const CLMXObject& o) { return o.GetTyping(); });
}

void CPageManager::SetSelectionLocked(bool locked) {
  for (CLMXObject* object : selection_) object->setLocked(locked);
}

bool CPageManager::HasTextAttributes(const CLMXObject& object) {
  const int32_t type = object.GetType();
  return type == orvella::kObjectText || type == orvella::kObjectTimerClock;
}

bool CPageManager::UsesAttributeBlock(const CLMXObject& object) {
  return HasTextAttributes(object) || object.GetType() == orvella::kObjectShape;
}

bool CPageManager::IsScrollPage() const {
  return pageType_ == orvella::kPageRoll || pageType_ == orvella::kPageCrawl;
}

// Lifecycle -------------------------------------------------------------------------------------

void CPageManager::takeViewLayout(bool showScrollBars) {
  // Until the view has been laid out the page keeps the geometry it has. Afterwards the rectangle
  // is read again, since the layout depends on the page type just passed.
  if (!view_ || !view_->isLayoutDone()) return;
  view_->SetPageLayout(pageType_, showScrollBars);
  TakeViewRect();
}

void CPageManager::reloadBackground(bool freeFirst) {
  if (!background_ || !background_->isEnabled()) return;
  if (freeFirst) background_->FreePixels();
  background_->Reload();
}

// Objects that ask to be removed are collected first, because erasing from objects_ inside the
// loop would invalidate its iterator. Each removal also marks the page modified.
void CPageManager::prepareEach() {
  std::vector<CLMXObject*> leaving;
  for (const auto& object : objects_)
    if (object->Prepare() == ObjectOutcome::Remove) leaving.push_back(object.get());
  for (CLMXObject* object : leaving) destroyObject(object);
}

// The layout comes first because the scroll position is computed from the page size it yields. The
// selection is emptied before the objects are prepared, so none that prepareEach destroys is still
// selected.
void CPageManager::PrepareObjects(bool keepBackground) {
  takeViewLayout(true);
  UpdateScrollPosition();
  EmptySelection();
  if (!keepBackground) reloadBackground(false);
  prepareEach();
  prepared_ = 1;
}

// Unlike PrepareObjects, this does not ask for scroll bars and has no option to keep the
// background.
void CPageManager::ReprepareObjects() {
  takeViewLayout(false);
  UpdateScrollPosition();
  EmptySelection();
  reloadBackground(false);
  prepareEach();
  prepared_ = 1;
}

// Leaves the selection and the objects alone. The background's old pixels are freed before the new
// ones are loaded.
void CPageManager::RefreshLayout() {
  takeViewLayout(true);
  UpdateScrollPosition();
  reloadBackground(true);
  prepared_ = 1;
}

void CPageManager::PrepareAllObjects() { prepareEach(); }

void CPageManager::FreeObjectCaches() {
  for (const auto& object : objects_) object->FreeCache();
}

// The edit is ended while the selection and the object caches still exist, as StopEditing passes
// the edited object on to EditingEnded. The objects themselves stay, so the page can be prepared
// again.
void CPageManager::Unprepare() {
  prepared_ = 0;
  StopEditing();
  EmptySelection();
  if (background_ && background_->isEnabled()) background_->FreePixels();
  FreeObjectCaches();
}

// The select tool is set even when nothing is being edited. The loop ends at the first object that
// was editing and is not resumed after EditingEnded; false means there was none.
bool CPageManager::StopEditing() {
  if (orvella::PageFrame* f = frame()) f->setToolMode(orvella::kToolSelect);
  for (const auto& object : objects_) {
    const EditStop stop = object->StopEditing();
    if (stop == EditStop::NotEditing) continue;
    EditingEnded(object.get(), stop);
    return true;
  }
  return false;
}

void CPageManager::ResetEffect() { effect_ = orvella::kDefaultPageEffect; }

void CPageManager::rezoomObjects() {
  for (const auto& object : objects_) {
    object->OnZoom();
    object->ComputeHandles();
  }
}

void CPageManager::repaintView() {
  Render();
  DrawHandles();
  if (view_) view_->invalidateAll();
}

void CPageManager::ApplyPageType() {
  StopEditing();
  // Both offsets are reset because UpdateScrollPosition sets only the axis of the current type. A
  // roll scrolled to 500 and turned into a crawl would otherwise stay shifted down by 500.
  scrollX_ = 0;
  scrollY_ = 0;
  setEffectTypesFor(pageType_, &effect_);
  TakeViewRect();
  rezoomObjects();
  repaintView();
}

// The scroll position is updated before the objects are rezoomed and drawn. Unlike repaintView,
// this does not itself call invalidateAll.
void CPageManager::OnZoomChanged() {
  UpdateScrollPosition();
  if (background_) background_->Rescale();
  rezoomObjects();
  Render();
  DrawHandles();
}

QPainter* CPageManager::drawingSurface() { return view_ ? view_->drawingSurface() : nullptr; }

void CPageManager::invalidate(const RectI& viewRect) {
  if (view_) view_->invalidate(viewRect);
}

// Moves both rectangles into page-area coordinates, where the visible area starts at 0,0. With a
// page 360 high and scrollY_ at 500, an object from 600 to 650 lands at 100 to 150 and is visible.
bool CPageManager::IsRectVisible(const RectI& displayRect) const {
  const RectI area = pageRect_.translated(-originX_, -originY_);
  return intersects(displayRect.translated(-scrollX_, -scrollY_), area);
}

QString CPageManager::objectFolder() const { return project_ ? project_->objectFolder() : QString(); }

bool CPageManager::importMediaFile(const QString& sourcePath, QString* name) {
  // The folder is empty when there is no project; the import then fails before any file is
  // touched.
  const QString folder = objectFolder();
  return !folder.isEmpty() && ImportMediaFile(sourcePath, name, folder);
}

// Text ------------------------------------------------------------------------------------------

void CPageManager::UpdatePageText() {
  QString text;
  // A flag, not a test for empty text, decides on the separator, so an empty first name still
  // counts as an entry: "" and "A" give "\rA". Empty names in between vanish when the runs are
  // collapsed: "A", "" and "B" give "A\rB".
  bool first = true;
  for (const auto& object : objects_) {
    if (object->GetType() != orvella::kObjectText) continue;
    if (!first) text += u'\r';
    first = false;
    text += object->GetName();
  }
  pageText_ = collapseCarriageReturns(text);
}

// Looks through the texts after start in list order and does not wrap round. A start that is null
// or not on this page means searching from the beginning. Without matchCase only the object's name
// is lowercased here, so the caller has to pass text in lower case.
CLMXObject* CPageManager::FindText(const QString& text, const orvella::FindOptions& options,
                                   const CLMXObject* start) const {
  auto it = objects_.begin();
  if (start) {
    const auto at = std::find_if(objects_.begin(), objects_.end(),
                                 [start](const auto& owned) { return owned.get() == start; });
    if (at != objects_.end()) it = std::next(at);
  }
  for (; it != objects_.end(); ++it) {
    if ((*it)->GetType() != orvella::kObjectText) continue;
    const QString name = (*it)->GetName();
    if ((options.matchCase ? name : name.toLower()).contains(text)) return it->get();
  }
  return nullptr;
}

// A disabled background gives an empty path even if it still has a file name.
QString CPageManager::GetBackgroundPath() const {
  if (!background_ || !background_->isEnabled() || !project_) return {};
  return orvella::joinBareName(project_->objectFolder(), background_->fileName());
}

// Background ------------------------------------------------------------------------------------

bool CPageManager::SetBackgroundFile(const QString& path) {
  return background_ && background_->ImportFile(path);
}

bool CPageManager::LoadBackground() { return background_ && background_->Reload(); }

bool CPageManager::SetBackgroundName(const QString& name) {
  return background_ && background_->SetFileName(name);
}

// Scrolling -------------------------------------------------------------------------------------

void CPageManager::UpdateScrollPosition() {
  // The offset is derived from the bands each time. The view's answer replaces the computed value,
  // so the page is drawn at the position the bar really took. A page that neither rolls nor crawls
  // keeps both offsets.
  if (pageType_ == orvella::kPageRoll) {
    scrollY_ = orvella::bandScrollPosition(bands_, pageHeight_);
    if (view_)
      scrollY_ = view_->SetVertScroll(scrollY_, orvella::bandScrollMaximum(bands_, pageHeight_));
  } else if (pageType_ == orvella::kPageCrawl) {
    scrollX_ = orvella::bandScrollPosition(bands_, pageWidth_);
    if (view_)
      scrollX_ = view_->SetHorzScroll(scrollX_, orvella::bandScrollMaximum(bands_, pageWidth_));
  }
}

void CPageManager::SetVerticalScroll(int32_t position) {
  // The bands are passed along with the offset because a position kept in the offset alone would
  // be lost at the next UpdateScrollPosition. When the call returns false, a running edit goes on
  // and nothing is repainted.
  if (!orvella::takeScrollPosition(&bands_, &scrollY_, position, pageRect_.height())) return;
  StopEditing();
  repaintView();
}

void CPageManager::SetHorizontalScroll(int32_t position) {
  if (!orvella::takeScrollPosition(&bands_, &scrollX_, position, pageRect_.width())) return;
  StopEditing();
  repaintView();
}

// Takes display coordinates, which include the scroll offset. A crawl looks only at left and
// right, a roll only at top and bottom, and other types do not move. The bands change first and
// the offset follows from them; on true, repainting is left to the caller.
bool CPageManager::ScrollToRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  bool moved = false;
  if (pageType_ == orvella::kPageCrawl)
    moved = orvella::bandsToShow(&bands_, scrollX_, left, right, pageRect_.width());
  else if (pageType_ == orvella::kPageRoll)
    moved = orvella::bandsToShow(&bands_, scrollY_, top, bottom, pageRect_.height());
  if (moved) UpdateScrollPosition();
  return moved;
}

// The same for client coordinates of the view: the origin is taken off and the scroll added. With
// originY_ 20 and scrollY_ 500, a top of 120 becomes 600.
bool CPageManager::scrollToRect(const RectI& viewRect) {
  const RectI display = viewRect.translated(scrollX_ - originX_, scrollY_ - originY_);
  return ScrollToRect(display.l, display.t, display.r, display.b);
}

// Editing a text ------------------------------------------------------------------------------

bool CPageManager::BeginTextEdit(int32_t x, int32_t y, CLMXObjectText* text, bool atStart) {
  // Only one text can be in editing at a time, so the call is refused while another one is. A text
  // this page does not hold, or null, is refused as well, before the drag or selection is touched.
  const CLMXObjectText* editing = CLMXObjectText::editingObject();
  if (!holds(text) || (editing && editing != text)) return false;
  CancelTracking();
  selection_.assign(1, text);
  // Records the text as it is before editing changes it, so this has to precede BeginEditing. A
  // name made only of spaces counts as blank.
  orvella::ByteWriter start;
  text->WriteBuffer(start);
  editStart_ = start.take();
  editStartBlank_ = text->GetName().trimmed().isEmpty();
  recordedWhileEditing_ = false;
  // The edited text is drawn separately after the rest of the page, whatever its place in the
  // object list.
  RenderExcept(text);
  text->Redraw(drawingSurface());
  InvalidatePageArea();
  return text->BeginEditing(x, y, atStart, this);
}
