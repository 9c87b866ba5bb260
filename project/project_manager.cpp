/*
 * Owns a project's pages and keeps the current page, the multi-selection, the play page and its
 * output copy in step while commands, pastes, undo and loading change them. ExecuteCommand sends
 * page and clipboard commands to their methods; those that alter pages also record undo and tell
 * the listeners. Pages share the view's work pixels, so a page other than the current one is
 * prepared, drawn to its thumbnail and unprepared, after which the current page is laid out anew.
 * lock_ guards the play page and output copy and is taken again by nested calls. Loading ends in
 * BuildPageArray, which attaches the pages.
 */
#include "project/project_manager.h"

#include <algorithm>
#include <utility>

#include <QFileInfo>
#include <QMimeData>

#include "platform/byte_reader.h"
#include "platform/strings.h"
#include "project/cancellable_progress.h"
#include "project/command_families.h"
#include "objects/animation_object.h"
#include "objects/picture_object.h"
#include "project/media_import.h"
#include "project/page_background.h"
#include "project/page_clipboard.h"
#include "project/project_file.h"
#include "project/undo_store.h"
#include "resources/string_ids.h"
#include "records/page_effect.h"

using orvella::CommandValue;

namespace {

// Whether the object takes the command's family: the text family reaches text and timer/clock
// objects, the others every object with an attribute block.
bool takesCommand(const CLMXObject& object, bool textFamily) {
  return textFamily ? CPageManager::HasTextAttributes(object)
                    : CPageManager::UsesAttributeBlock(object);
}

// Sends the command to each fitting object and reports whether at least one of them changed, which
// the caller uses to decide on a new thumbnail and the modified flag.
bool applyToFamily(CPageManager& page, const CommandValue& value, int32_t command,
                   bool textFamily) {
  bool changed = false;
  for (const auto& object : page.objects())
    if (takesCommand(*object, textFamily)) changed |= object->ApplyCommand(value, command);
  return changed;
}

void redraw(CPageManager& page, orvella::PageView* view) {
  page.Render();
  page.DrawHandles();
  if (view) view->invalidateAll();
}

// Keeps the list ascending and free of duplicates, which the binary searches on multiSelection_
// rely on. Into {1, 4}, 3 goes between the two to give {1, 3, 4}, and a second 4 changes nothing.
void insertSorted(std::vector<int32_t>& list, int32_t value) {
  auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, value);
}

// Inserts at `position` (clamped) and gives the page its identifier.
CPageManager* insertAt(CProjectManager::PageList& pages,
                              std::unordered_map<const CPageManager*, uint32_t>& ids,
                              uint32_t& nextId, std::unique_ptr<CPageManager> page,
                              int32_t position) {
  CPageManager* raw = page.get();
  const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(position, 0)), 0, pages.size());
  pages.insert(pages.begin() + static_cast<ptrdiff_t>(at), std::move(page));
  // Identifiers count upwards and are not handed out again, so a page that undo re-creates gets a
  // new one; UndoStructure then swaps it into the undo records.
  ids[raw] = nextId++;
  return raw;
}

}  // namespace

CProjectManager::CProjectManager() : undo_(std::make_unique<CUndoStore>(20, 1024, this)) {}

CProjectManager::~CProjectManager() {
  DeleteAllPages();
  std::lock_guard guard(lock_);
  outputCopy_.reset();
}

// Binding and state ------------------------------------------------------------------------------

void CProjectManager::SetDocView(orvella::ProjectDocument* document, orvella::PageView* view,
                                 orvella::ProjectFrame* frame) {
  document_ = document;
  view_ = view;
  frame_ = frame;
  // The pointer is dropped but currentIndex_ stays, so AttachCurrentPage can find the page again.
  currentPage_ = nullptr;
}

void CProjectManager::addListener(orvella::ProjectListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void CProjectManager::removeListener(orvella::ProjectListener* listener) { std::erase(listeners_, listener); }

void CProjectManager::Bind(bool bind) {
  if (!frame_) return;
  if (!bind) {
    notify([](orvella::ProjectListener& l) { l.projectUnbound(); });
    return;
  }
  if (currentPage_ && frame_->isStartupFinished()) {
    if (!currentPage_->isPrepared()) currentPage_->PrepareObjects(false);
    redraw(*currentPage_, view_);
  }
  notify([this](orvella::ProjectListener& l) { l.projectBound(*this); });
}

void CProjectManager::NotifyPagesChanged(int32_t first, int32_t last, orvella::PageChange what) {
  notify([&](orvella::ProjectListener& l) { l.pagesChanged(first, last, what); });
}

// indexOf gives -1 for a page not in the list, and the pair -1, -1 tells listeners that every page
// changed.
void CProjectManager::pageChanged(const CPageManager& page, orvella::PageChange what) {
  const int32_t index = indexOf(&page);
  NotifyPagesChanged(index, index, what);
}

void CProjectManager::attributeBlockChanged(orvella::AttributeBlock block) {
  notify([block](orvella::ProjectListener& l) { l.attributesChanged(block); });
}

void CProjectManager::notifyCurrent(orvella::CurrentChange how, bool rowToTop) {
  notify([&](orvella::ProjectListener& l) { l.currentPageChanged(currentIndex_, pageCount(), how, rowToTop); });
}

// Takes the same two sizes as projectFormatFor and sets format index, thumbnail size and frame
// size together. Any other size returns false before a field is touched, so the project keeps the
// format it had.
bool CProjectManager::setFrameSize(QSize size) {
  if (size == orvella::kFrameSD) {
    formatIndex_ = 0;
    thumbWidth_ = orvella::kThumbSD.width();
    thumbHeight_ = orvella::kThumbSD.height();
  } else if (size == orvella::kFrameHD) {
    formatIndex_ = 1;
    thumbWidth_ = orvella::kThumbHD.width();
    thumbHeight_ = orvella::kThumbHD.height();
  } else {
    return false;
  }
  frameWidth_ = size.width();
  frameHeight_ = size.height();
  return true;
}

int32_t CProjectManager::mode() const { return frame_ ? frame_->mode() : orvella::kModeEdit; }

QString CProjectManager::dataFolder() const {
  return document_ ? document_->dataFolder() : QString();
}

QString CProjectManager::objectFolder() const {
  return document_ ? document_->objectFolder() : QString();
}

orvella::PageFrame* CProjectManager::frame() { return frame_ ? frame_->pageFrame() : nullptr; }

void CProjectManager::updateIndicator() { notifyCurrent(orvella::CurrentChange::kCount); }

// Pages -----------------------------------------------------------------------------------------

CPageManager* CProjectManager::GetPage(int32_t index) const {
  return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t CProjectManager::indexOf(const CPageManager* page) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i].get() == page) return static_cast<int32_t>(i);
  return -1;
}

CPageManager* CProjectManager::pageById(uint32_t id) const {
  for (const auto& [page, pageId] : pageIds_)
    if (pageId == id) return const_cast<CPageManager*>(page);
  return nullptr;
}

uint32_t CProjectManager::pageId(const CPageManager* page) const {
  auto it = pageIds_.find(page);
  return it == pageIds_.end() ? 0 : it->second;
}

std::unique_ptr<CPageManager> CProjectManager::newPage() {
  return std::make_unique<CPageManager>(this, view_);
}

// Adds at the end without attaching the page or telling listeners; AppendPage attaches it
// beforehand, and after a load BuildPageArray does so.
void CProjectManager::addLoadedPage(std::unique_ptr<CPageManager> page) {
  insertAt(pages_, pageIds_, nextPageId_, std::move(page), pageCount());
}

// Unlike in InsertPage, a negative index means the front here: -1 gives position 0, and 2 gives
// position 3. UndoStructure uses this to put a page back at an exact place. No listener is told
// and no undo is recorded.
CPageManager* CProjectManager::InsertNewPage(int32_t index) {
  if (currentPage_) currentPage_->Unprepare();
  return insertAt(pages_, pageIds_, nextPageId_, newPage(), index < 0 ? 0 : index + 1);
}

// A negative index appends, others insert behind that page: with 4 pages, -1 gives position 4, 1
// gives 2 and 9 is held to 4. The cap matters because SelectPage gets the same position and would
// ignore one out of range.
CPageManager* CProjectManager::InsertPage(int32_t index) {
  const int32_t position = index < 0 ? pageCount() : std::min(index + 1, pageCount());
  CPageManager* page = insertAt(pages_, pageIds_, nextPageId_, newPage(), position);
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);
  SelectPage(position, false);
  SetModified(true);
  PushPageUndo(orvella::kUndoPagesInserted, page);
  return page;
}

void CProjectManager::AppendPage(std::unique_ptr<CPageManager> page) {
  page->Attach(this, view_);
  page->PrepareObjects(false);
  page->UpdatePageText();
  page->Unprepare();
  addLoadedPage(std::move(page));
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);
  updateIndicator();
}

// Clears the raw pointers that may name the page or one of its objects before erasing destroys it.
// The indexes in currentIndex_ and multiSelection_ are not adjusted and listeners hear nothing:
// removePages does both for a whole set.
void CProjectManager::RemovePage(int32_t index) {
  CPageManager* page = GetPage(index);
  if (!page) return;
  std::lock_guard guard(lock_);
  if (currentPage_ == page) currentPage_ = nullptr;
  if (playPage_ == page) playPage_ = nullptr;
  if (copySource_ == page) copySource_ = nullptr;
  for (const auto& object : page->objects())
    if (object.get() == lastInserted_) lastInserted_ = nullptr;
  pageIds_.erase(page);
  pages_.erase(pages_.begin() + index);
}

void CProjectManager::DeleteAllPages() {
  std::lock_guard guard(lock_);
  currentPage_ = nullptr;
  playPage_ = nullptr;
  copySource_ = nullptr;
  lastInserted_ = nullptr;
  pages_.clear();
  pageIds_.clear();
  multiSelection_.clear();
}

// An empty list gets one new page, so pages_.front() below is valid; loaded pages are attached
// instead. In edit mode with a view, the first page is then prepared and becomes current.
void CProjectManager::BuildPageArray() {
  const bool showPage = view_ && mode() == orvella::kModeEdit;
  if (pages_.empty()) {
    addLoadedPage(newPage());
  } else {
    for (const auto& page : pages_) page->Attach(this, view_);
  }
  currentIndex_ = 0;
  if (showPage) {
    currentPage_ = pages_.front().get();
    currentPage_->PrepareObjects(false);
  }
  SetPlayPage(nullptr);
  if (!playPage_) playPage_ = pages_.front().get();
  // Comes after the pages are attached and in place, as it records all of them as the base for
  // undo.
  ClearUndo();
  updateIndicator();
}

void CProjectManager::AttachCurrentPage() {
  if (!currentPage_ && currentIndex_ >= 0) currentPage_ = GetPage(currentIndex_);
}

void CProjectManager::UpdatePageRects() {
  for (const auto& page : pages_) page->TakeViewRect();
}

// Selection -------------------------------------------------------------------------------------

bool CProjectManager::IsPageSelected(int32_t index) const {
  // The binary search needs multiSelection_ ascending, and the current page is tested apart
  // because it is not kept in that list.
  return index == currentIndex_ ||
         std::binary_search(multiSelection_.begin(), multiSelection_.end(), index);
}

// With current page 4 and multi-selection {2, 6} this gives 2. A current index of -1 counts as
// none, so the list's first entry wins; with an empty list as well the result is -1.
int32_t CProjectManager::GetFirstSelectedIndex() const {
  int32_t first = currentIndex_;
  if (!multiSelection_.empty() && (first < 0 || multiSelection_.front() < first))
    first = multiSelection_.front();
  return first;
}

bool CProjectManager::CanRemovePage(int32_t index) const {
  if (index < 0 || index >= pageCount()) return false;
  if (!playPageApart_) return true;
  return GetPage(index) != playPage_;
}

// Merges the current page into the multi-selection in ascending order: current 4 with {1, 6} gives
// {1, 4, 6}. Out-of-range indexes are dropped, so callers use GetPage on the result without a null
// check.
std::vector<int32_t> CProjectManager::selectedIndexes() const {
  std::vector<int32_t> indexes;
  if (GetPage(currentIndex_)) indexes.push_back(currentIndex_);
  for (int32_t index : multiSelection_)
    if (GetPage(index)) insertSorted(indexes, index);
  return indexes;
}

// Only edit mode prepares the page and changes currentPage_; the other modes move currentIndex_
// and leave the rest to the listeners. An invalid index returns before the multi-selection is
// cleared.
void CProjectManager::SelectPage(int32_t index, bool rowToTop) {
  CPageManager* page = GetPage(index);
  if (!page) return;
  // A page picked on its own drops the pages picked beside it; the current page is never also
  // in the multi-selection, or a delete would take it twice.
  multiSelection_.clear();
  switch (mode()) {
    case orvella::kModeEdit:
      // The old page lets go before the new one is prepared, since both work in the view's pixels.
      // Picking the current page again therefore prepares it afresh.
      if (currentPage_) currentPage_->Unprepare();
      page->PrepareObjects(false);
      redraw(*page, view_);
      currentPage_ = page;
      currentIndex_ = index;
      notifyCurrent(orvella::CurrentChange::kSelected, rowToTop);
      selectionTail();
      break;
    case orvella::kModePlay:
      currentIndex_ = index;
      notifyCurrent(orvella::CurrentChange::kCued, rowToTop);
      break;
    default:
      currentIndex_ = index;
      notifyCurrent(orvella::CurrentChange::kFollowed, rowToTop);
      break;
  }
}

void CProjectManager::selectionTail() {
  lastInserted_ = nullptr;
  attributeBlockChanged(orvella::AttributeBlock::kSelection);
  // The play page follows the page being edited unless it is kept apart.
  if (!playPageApart_) SetPlayPage(nullptr);
}

// Play page and output copy ---------------------------------------------------------------------

void CProjectManager::SetPlayPage(CPageManager* page) {
  CPageManager* next = page ? page : currentPage_;
  if (next == playPage_) return;
  {
    // This hold covers the pointer alone and ends before the listeners are told. removePages calls
    // in with lock_ already held, so the mutex has to let the same thread in again.
    std::lock_guard guard(lock_);
    playPage_ = next;
  }
  const int32_t index = GetPlayPageIndex();
  notify([index](orvella::ProjectListener& l) { l.playPageChanged(index); });
}

int32_t CProjectManager::GetPlayPageIndex() const { return std::max(indexOf(playPage_), 0); }

// Writes the play page to a buffer and reads it back as a separate page, so later edits of the
// original do not reach the copy. The old copy goes first: when writing or reading fails, 0 is
// returned and no output copy is left.
int CProjectManager::CopyPlayPage() {
  std::lock_guard guard(lock_);
  if (!playPage_) return 0;
  outputCopy_.reset();
  copySource_ = nullptr;
  orvella::ByteWriter buffer;
  if (!playPage_->WriteToBuffer(buffer)) return 0;
  auto copy = std::make_shared<CPageManager>();
  // The copy draws the play page's thumbnail rather than making a file of its own.
  copy->setThumbnailName(playPage_->thumbnailName());
  copy->Attach(this, view_);
  orvella::ByteReader in(buffer.data());
  if (!copy->ReadFromBuffer(in, objectMaker_)) return 0;
  outputCopy_ = std::move(copy);
  // Set only after a full read, because PreparePlayTake takes copySource_ equal to playPage_ as
  // the sign that the copy belongs to this page.
  copySource_ = playPage_;
  return 1;
}

// The shared pointer keeps the copy alive for whoever holds it, even when EndPlayPage or a new
// CopyPlayPage resets the member meanwhile.
std::shared_ptr<CPageManager> CProjectManager::outputCopy() {
  std::lock_guard guard(lock_);
  return outputCopy_;
}

// Clearing copySource_ lets the next PreparePlayTake build a fresh copy even for the same page.
// Only a play page kept apart moves on to the next one.
void CProjectManager::EndPlayPage() {
  {
    std::lock_guard guard(lock_);
    outputCopy_.reset();
    copySource_ = nullptr;
  }
  if (playPageApart_) MovePlayPage(PlayStep::kNext);
}

// Without a valid play page, kNext and kPrevious start at page 0. At the ends the steps stop
// rather than wrap: on index 4 of 5 pages, kNext gives min(5, 4) = 4, which equals at, so nothing
// changes and nobody is told.
void CProjectManager::MovePlayPage(PlayStep step) {
  std::lock_guard guard(lock_);
  if (pages_.empty()) return;
  const int32_t last = pageCount() - 1;
  const int32_t at = indexOf(playPage_);
  int32_t next = at;
  switch (step) {
    case PlayStep::kPrevious: next = at < 0 ? 0 : std::max(at - 1, 0); break;
    case PlayStep::kNext: next = at < 0 ? 0 : std::min(at + 1, last); break;
    case PlayStep::kLast: next = last; break;
    case PlayStep::kFirst: next = 0; break;
  }
  if (next == at) return;
  playPage_ = GetPage(next);
  notify([next](orvella::ProjectListener& l) { l.playPageChanged(next); });
}

// The order of the tests decides. A running scroll page or effect blocks the take; a hold, or a
// copy already made from the play page, is taken as it stands; otherwise a new copy is cued.
// Cueing page A gives kCueCopy, a second take on an idle engine gives kTakeHeld, and moving to
// page B without a hold gives kCueCopy again. A null engine counts as idle.
CProjectManager::PlayTake CProjectManager::PreparePlayTake(const orvella::PlayEngineState* engine) {
  std::lock_guard guard(lock_);
  if (engine && engine->isRunning() && outputCopy_ && outputCopy_->IsScrollPage()) return PlayTake::kNothing;
  if (engine && engine->isEffectRunning()) return PlayTake::kNothing;
  const bool holding = engine && (engine->isAnimationHoldRunning() || engine->isBlinkHoldRunning());
  if (holding || (outputCopy_ && playPage_ == copySource_)) return PlayTake::kTakeHeld;
  return CopyPlayPage() ? PlayTake::kCueCopy : PlayTake::kNothing;
}

// Commands --------------------------------------------------------------------------------------

int CProjectManager::ExecuteCommand(const CommandValue& value, int32_t command, int32_t /*extra*/) {
  // Null when the value holds no integer; commands that need an index then do nothing, while copy
  // falls back to the selected pages and paste to the end of the list.
  const int32_t* index = std::get_if<int32_t>(&value);
  const bool edit = mode() == orvella::kModeEdit;
  switch (command) {
    case orvella::kCmdInsertPage:
      if (index) InsertPage(*index);
      return 0;
    case orvella::kCmdDeletePage:
      DeletePages();
      return 0;
    case orvella::kCmdSelectPage:
    case orvella::kCmdSelectPageRefresh:
      if (index) SelectPage(*index, false);
      return 0;
    case orvella::kCmdRecue:
      if (mode() == orvella::kModePlay) notifyCurrent(orvella::CurrentChange::kCued);
      return 0;
    case orvella::kCmdAddToMultiSelection:
      if (edit && index && *index != currentIndex_ && GetPage(*index) &&
          !std::binary_search(multiSelection_.begin(), multiSelection_.end(), *index)) {
        insertSorted(multiSelection_, *index);
        NotifyPagesChanged(*index, *index, orvella::PageChange::kSelection);
      }
      return 0;
    case orvella::kCmdSelectAllOthers:
      multiSelection_.clear();
      for (int32_t i = 0; i < pageCount(); ++i)
        if (i != currentIndex_) multiSelection_.push_back(i);
      NotifyPagesChanged(-1, -1, orvella::PageChange::kSelection);
      return 0;
    case orvella::kCmdRemoveFromMultiSelection: {
      if (!edit || !index) return 0;
      auto it = std::find(multiSelection_.begin(), multiSelection_.end(), *index);
      if (it == multiSelection_.end()) return 0;
      multiSelection_.erase(it);
      NotifyPagesChanged(*index, *index, orvella::PageChange::kSelection);
      return 1;
    }
    case orvella::kCmdClearMultiSelection:
      if (multiSelection_.empty()) return 0;
      multiSelection_.clear();
      NotifyPagesChanged(-1, -1, orvella::PageChange::kSelection);
      return 0;
    case orvella::kCmdReleaseCurrentPage:
      if (currentPage_) currentPage_->Unprepare();
      currentPage_ = nullptr;
      return 0;
    case orvella::kCmdCopy:
      CopyPages(index);
      return 0;
    case orvella::kCmdCut:
      CutPages();
      return 0;
    case orvella::kCmdPaste:
      // Page blocks are tried first and objects last; a step that finds nothing for it on the
      // clipboard returns 0, which lets the next one try.
      if (PastePages(index ? *index : -1)) return 0;
      // A file manager puts the paths as plain text beside the URI list: files go first.
      if (PasteFiles()) return 1;
      return PasteObjects();
    default:
      if (orvella::isTextFormatCommand(command) || orvella::isLayerCommand(command))
        return applyAttributeCommand(value, command);
      return 0;
  }
}

// Changes the effect settings of all selected pages, the current one included. An unknown command
// returns 0 before anything is marked or recorded.
int CProjectManager::ApplyEffectCommand(int32_t value, int32_t command) {
  auto set = [&](auto field) {
    for (int32_t index : selectedIndexes()) {
      CPageManager* page = GetPage(index);
      stPageEffect effect = page->effect();
      field(effect);
      page->setEffect(effect);
    }
  };
  switch (command) {
    case orvella::kCmdInSpeed:
    case orvella::kCmdInSpeedList:
      set([&](stPageEffect& e) { e.inSpeed = value; });
      break;
    case orvella::kCmdOutSpeed:
    case orvella::kCmdOutSpeedList:
      set([&](stPageEffect& e) { e.outSpeed = value; });
      break;
    case orvella::kCmdHoldSeconds:
    case orvella::kCmdHoldSecondsList:
      set([&](stPageEffect& e) { e.holdSeconds = value; });
      break;
    case orvella::kCmdGapSeconds:
    case orvella::kCmdGapSecondsList:
      set([&](stPageEffect& e) { e.gapSeconds = value; });
      break;
    case orvella::kCmdToggleFadeIn: set([&](stPageEffect& e) { e.inFade = value; }); break;
    case orvella::kCmdToggleFadeOut: set([&](stPageEffect& e) { e.outFade = value; }); break;
    case orvella::kCmdToggleDiscard: set([&](stPageEffect& e) { e.discard = value; }); break;
    case orvella::kCmdSetInEffect: set([&](stPageEffect& e) { e.inType = value; }); break;
    case orvella::kCmdSetOutEffect: set([&](stPageEffect& e) { e.outType = value; }); break;
    case orvella::kCmdSetBothEffects:
      // Rolls and crawls keep their types; "No transition" is no in-type and Cut no out-type.
      set([&](stPageEffect& e) {
        if (value != orvella::kNoTransition && e.inType > orvella::kCrawlTransition) e.inType = value;
        if (value != orvella::kCutInTransition && e.outType > orvella::kCrawlTransition) e.outType = value;
      });
      break;
    default:
      return 0;
  }
  SetModified(true);
  // Page snapshots carry the effect block: recorded, so undoing an older change cannot silently
  // take this one back.
  const std::vector<int32_t> indexes = selectedIndexes();
  std::vector<CPageManager*> changed;
  for (int32_t index : indexes) changed.push_back(GetPage(index));
  if (!changed.empty()) {
    PushListUndo(orvella::kUndoPageChanged, changed);
    NotifyPagesChanged(indexes.front(), indexes.back(), orvella::PageChange::kPage);
  }
  return 1;
}

// Without a multi-selection the targets are all pages. The current page is skipped in the loop and
// handled last in either case, so with current page 0 and {2, 5} picked, the command reaches 2, 5
// and then 0.
int CProjectManager::applyAttributeCommand(const CommandValue& value, int32_t command) {
  const bool textFamily = orvella::isTextFormatCommand(command);
  std::vector<int32_t> targets = multiSelection_;
  if (targets.empty())
    for (int32_t i = 0; i < pageCount(); ++i) targets.push_back(i);
  bool changed = false;
  bool otherPrepared = false;
  for (int32_t index : targets) {
    CPageManager* page = GetPage(index);
    if (!page || page == currentPage_) continue;
    if (textFamily)
      page->PrepareObjects(false);
    else
      page->ReprepareObjects();
    otherPrepared = true;
    if (applyToFamily(*page, value, command, textFamily)) {
      page->RenderThumbnail();
      page->SetModified(true);
      changed = true;
    }
    page->Unprepare();
  }
  if (currentPage_) {
    // Preparing other pages used the view's work pixels: the current page takes them back.
    if (otherPrepared) {
      if (textFamily) {
        currentPage_->Unprepare();
        currentPage_->PrepareObjects(false);
      } else {
        currentPage_->RefreshLayout();
      }
    }
    if (applyToFamily(*currentPage_, value, command, textFamily)) {
      redraw(*currentPage_, view_);
      currentPage_->RenderThumbnail();
      currentPage_->SetModified(true);
      changed = true;
    }
  }
  if (!changed) return 0;
  SetModified(true);
  NotifyPagesChanged(-1, -1, orvella::PageChange::kPage);
  std::vector<CPageManager*> all;
  for (const auto& page : pages_) all.push_back(page.get());
  PushListUndo(orvella::kUndoPageChanged, all);
  return 1;
}

CLMXObject* CProjectManager::FindText(const QString& text, const orvella::FindOptions& options,
                                      const CLMXObject* start, int32_t* pageIndex) const {
  const QString needle = options.matchCase ? text : text.toLower();
  const int32_t step = options.direction == 1 ? 1 : -1;
  // Runs from the current page to one end of the project without wrapping round. The caller's
  // start applies to the current page alone; later pages get null. A current index of -1 skips the
  // loop and gives null.
  for (int32_t i = currentIndex_; i >= 0 && i < pageCount(); i += step) {
    const CLMXObject* from = i == currentIndex_ ? start : nullptr;
    if (CLMXObject* found = GetPage(i)->FindText(needle, options, from)) {
      if (pageIndex) *pageIndex = i;
      return found;
    }
  }
  return nullptr;
}

// Leaves out a play page that is kept apart; the result stays ascending, as removePages needs.
std::vector<int32_t> CProjectManager::pagesToRemove() const {
  std::vector<int32_t> indexes;
  for (int32_t index : selectedIndexes())
    if (CanRemovePage(index)) indexes.push_back(index);
  return indexes;
}

// Expects indexes ascending: pages go from the highest down, so an erased page does not shift
// those still to go. Removing 1 and 3 erases 3 first, while 1 still names the same page. A caller
// that wants the removal undone must record it beforehand, as the pages are destroyed here.
void CProjectManager::removePages(const std::vector<int32_t>& indexes) {
  std::lock_guard guard(lock_);
  const int32_t oldCurrent = currentIndex_;
  const bool currentRemoved =
      std::find(indexes.begin(), indexes.end(), currentIndex_) != indexes.end();
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) RemovePage(*it);

  // Indexes of the pages that stay, in their new places.
  std::vector<int32_t> kept;
  for (int32_t selected : multiSelection_) {
    if (std::binary_search(indexes.begin(), indexes.end(), selected)) continue;
    // Counts the removed pages below this one. With 1 and 3 removed, a page picked at 4 has two
    // below it and moves to 4 - 2 = 2.
    const auto below = std::lower_bound(indexes.begin(), indexes.end(), selected) - indexes.begin();
    kept.push_back(selected - static_cast<int32_t>(below));
  }
  multiSelection_ = std::move(kept);
  if (!currentRemoved) {
    currentIndex_ = indexOf(currentPage_);
    if (currentIndex_ < 0) currentIndex_ = std::min(oldCurrent, pageCount() - 1);
  }
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);

  if (!currentRemoved) {
    // The current page stays, maybe at another index.
    notifyCurrent(orvella::CurrentChange::kSelected);
  } else if (oldCurrent < pageCount()) {
    SelectPage(oldCurrent, false);
  } else if (!pages_.empty()) {
    SelectPage(pageCount() - 1, false);
  } else {
    currentIndex_ = -1;
    if (view_) view_->invalidateAll();
    notifyCurrent(orvella::CurrentChange::kSelected);
  }
  if (!playPage_) SetPlayPage(nullptr);
}

// The undo record is made before removePages, because afterwards the pages and their pointers are
// gone. The lock is held across both steps.
void CProjectManager::DeletePages() {
  std::lock_guard guard(lock_);
  const std::vector<int32_t> indexes = pagesToRemove();
  if (indexes.empty()) return;
  std::vector<CPageManager*> pages;
  for (int32_t index : indexes) pages.push_back(GetPage(index));
  PushListUndo(orvella::kUndoPagesRemoved, pages);
  removePages(indexes);
  SetModified(true);
}

// Nothing is recorded or removed until the block is on the clipboard; a failed copy returns false
// with the pages still in place.
bool CProjectManager::CutPages() {
  std::lock_guard guard(lock_);
  const std::vector<int32_t> indexes = pagesToRemove();
  if (indexes.empty() || !clipboard_) return false;
  std::vector<CPageManager*> pages;
  for (int32_t index : indexes) pages.push_back(GetPage(index));
  // Pages go only once they are on the clipboard.
  const std::optional<QByteArray> block = orvella::buildPageBlock(pages);
  if (!block || !orvella::putClipboardBlock(*clipboard_, orvella::ClipboardBlock::Pages, *block))
    return false;
  PushListUndo(orvella::kUndoPagesRemoved, pages);
  removePages(indexes);
  SetModified(true);
  return true;
}

bool CProjectManager::CopyPages(const int32_t* index) {
  if (!clipboard_) return false;
  std::vector<CPageManager*> pages;
  if (index) {
    if (CPageManager* page = GetPage(*index)) pages.push_back(page);
  } else {
    for (int32_t selected : selectedIndexes()) pages.push_back(GetPage(selected));
  }
  if (pages.empty()) return false;
  const std::optional<QByteArray> block = orvella::buildPageBlock(pages);
  return block && orvella::putClipboardBlock(*clipboard_, orvella::ClipboardBlock::Pages, *block);
}

int CProjectManager::PastePages(int32_t index) {
  if (!clipboard_) return 0;
  const std::optional<QByteArray> block =
      orvella::clipboardBlock(*clipboard_, orvella::ClipboardBlock::Pages);
  if (!block) return 0;
  auto read = orvella::readPageBlock(*block, [this] { return newPage(); });
  if (!read || read->empty()) return 0;
  multiSelection_.clear();
  // With 4 pages and 2 on the clipboard, index -1 appends at 4 and 5 and selects 5; index 1
  // inserts at 2 and 3 and selects 2.
  const int32_t first = index < 0 || index >= pageCount() ? pageCount() : index + 1;
  std::vector<CPageManager*> pasted;
  for (size_t i = 0; i < read->size(); ++i) {
    std::unique_ptr<CPageManager>& page = (*read)[i];
    page->PrepareObjects(false);
    page->RenderThumbnail();
    page->UpdatePageText();
    page->SetModified(true);
    page->Unprepare();
    pasted.push_back(insertAt(pages_, pageIds_, nextPageId_, std::move(page),
                              first + static_cast<int32_t>(i)));
  }
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);
  SelectPage(index < 0 ? pageCount() - 1 : first, false);
  SetModified(true);
  PushListUndo(orvella::kUndoPagesInserted, pasted);
  return 1;
}

// Prefers an object block and falls back to plain text. The clipboard is checked before the
// selection is emptied; then each selected page gets its own objects, built from the block or the
// text.
int CProjectManager::PasteObjects() {
  if (!clipboard_ || !currentPage_) return 0;
  // A text being edited takes the paste itself.
  if (currentPage_->IsEditingText()) return currentPage_->ExecuteCommand({}, orvella::kCmdPaste);
  const std::optional<QByteArray> block =
      orvella::clipboardBlock(*clipboard_, orvella::ClipboardBlock::Objects);
  QString text;
  if (!block) {
    const QMimeData* data = clipboard_->mimeData();
    if (!data || !orvella::hasPlainText(*data)) return 0;
    // Line feeds are removed, so a text of line feeds alone ends up empty and is refused below.
    text = data->text().remove(u'\n');
    if (text.isEmpty()) return 0;
  } else {
    // The block is read once on a scratch page first: a damaged one changes no page at all.
    CPageManager scratch;
    if (!scratch.ReadObjectClipboard(*block, nullptr, objectMaker_)) return 0;
  }
  std::vector<CPageManager*> pages;
  for (int32_t index : selectedIndexes()) pages.push_back(GetPage(index));
  currentPage_->EmptySelection();
  for (CPageManager* page : pages) {
    const bool added = block ? page->ReadObjectClipboard(*block, currentPage_, objectMaker_)
                             : page->AddTextFromString(text, currentPage_);
    if (!added) continue;
    page->UpdatePageText();
    page->RenderThumbnail();
    page->SetModified(true);
    if (page != currentPage_) page->FreeObjectCaches();
  }
  PushListUndo(orvella::kUndoPageChanged, pages);
  redraw(*currentPage_, view_);
  NotifyPagesChanged(-1, -1, orvella::PageChange::kPage);
  return 1;
}

// Each page owns its objects, so a file is opened once per selected page: 3 files on 2 pages give
// up to 6 objects. A file that fails to load is skipped, and if none loads the result is 0 with no
// undo step.
int CProjectManager::PasteFiles() {
  if (!clipboard_ || !currentPage_ || currentPage_->IsEditingText()) return 0;
  const QMimeData* data = clipboard_->mimeData();
  if (!data) return 0;
  std::vector<QString> files;
  for (const QString& file : orvella::localFilePaths(*data)) {
    const int kind = GetMediaKind(file);
    if (kind == orvella::kMediaPicture || kind == orvella::kMediaAnimation) files.push_back(file);
  }
  if (files.empty()) return 0;
  std::vector<CPageManager*> pages;
  for (int32_t index : selectedIndexes()) pages.push_back(GetPage(index));
  currentPage_->EmptySelection();
  bool added = false;
  for (const QString& file : files) {
    const bool picture = GetMediaKind(file) == orvella::kMediaPicture;
    for (CPageManager* page : pages) {
      std::unique_ptr<CLMXObject> object;
      if (picture) {
        auto made = std::make_unique<CLMXObjectPicture>(file, page);
        if (made->HasImage()) object = std::move(made);
      } else {
        auto made = std::make_unique<CLMXObjectAni>(file, page);
        if (!made->fileName().isEmpty()) object = std::move(made);
      }
      if (!object) continue;
      // The move empties object, so the returned pointer is used from here on. Only the current
      // page prepares it now; the other pages are prepared as a whole in the loop below.
      CLMXObject* placed = page->AddObject(std::move(object));
      if (page == currentPage_) {
        placed->Prepare();
        placed->ComputeHandles();
        page->AddToSelection(placed);
      }
      added = true;
    }
  }
  if (!added) return 0;
  bool otherPrepared = false;
  for (CPageManager* page : pages) {
    if (page != currentPage_) {
      page->PrepareObjects(false);
      otherPrepared = true;
    }
    page->UpdatePageText();
    page->RenderThumbnail();
    if (page != currentPage_) page->Unprepare();
    page->SetModified(true);
  }
  // Preparing other pages used the view's work pixels: the current page takes them back.
  if (otherPrepared) currentPage_->RefreshLayout();
  SetModified(true);
  PushListUndo(orvella::kUndoPageChanged, pages);
  redraw(*currentPage_, view_);
  NotifyPagesChanged(-1, -1, orvella::PageChange::kPage);
  return 1;
}

// Imports the picture, tries it on the current page and then gives it to the other still pages,
// with the current page last. Pages of another type are passed over.
int CProjectManager::InsertBackgroundToAllPages(const QString& path, orvella::CancellableProgress* progress) {
  if (!IsImageExtension(QFileInfo(path).suffix())) return 0;
  QString name;
  auto* current =
      currentPage_ ? dynamic_cast<CPageBackground*>(currentPage_->background()) : nullptr;
  if (current && ImportMediaFile(path, &name, objectFolder()) && current->ReloadFile(name)) {
    // Each page is loaded and drawn again for its thumbnail: on a long project that takes a
    // while, so the progress shows it page by page.
    const int n = pageCount();
    if (progress) {
      progress->setTitle(orvella::loadString(orvella::kCmdBackgroundToAllPages));
      progress->setRange(0, n);
    }
    int step = 0;
    for (const auto& page : pages_) {
      ++step;
      if (progress) {
        // Cancelling keeps the pages done so far, and a still current page gets the background
        // after the loop all the same.
        if (progress->cancelled()) break;
        progress->setText(orvella::loadString(orvella::kStrInserting).arg(step).arg(n));
        progress->setPos(step);
      }
      if (page.get() == currentPage_ || page->pageType() != orvella::kPageStill) continue;
      auto* background = dynamic_cast<CPageBackground*>(page->background());
      if (!background || !background->SetFileName(name)) continue;
      page->PrepareObjects(false);
      page->RenderThumbnail();
      page->Unprepare();
      page->SetModified(true);
    }
    if (currentPage_->pageType() == orvella::kPageStill && current->SetFileName(name))
      currentPage_->SetModified(true);
    // The test load and the other pages used the view's work pixels.
    currentPage_->RefreshLayout();
    redraw(*currentPage_, view_);
    currentPage_->RenderThumbnail();
    SetModified(true);
  }
  NotifyPagesChanged(-1, -1, orvella::PageChange::kPage);
  // This change is not recorded as an undo step: the history is dropped and the present pages
  // become the new base.
  ClearUndo();
  return 1;
}

// Undo ------------------------------------------------------------------------------------------

bool CProjectManager::CanUndo() const { return undo_->CanUndo(); }
bool CProjectManager::CanRedo() const { return undo_->CanRedo(); }

void CProjectManager::Undo() {
  // Editing ends first, since restoring a page deletes its objects, the edited text among them.
  if (currentPage_) currentPage_->StopEditing();
  undo_->Undo();
}

void CProjectManager::Redo() {
  if (currentPage_) currentPage_->StopEditing();
  undo_->Redo();
}

// Both histories are emptied, then one record of all pages is made as the starting state;
// RestoreRecord accepts its kind just like a page change.
void CProjectManager::ClearUndo() {
  undo_->ClearUndo();
  undo_->ClearRedo();
  std::vector<CPageManager*> all;
  for (const auto& page : pages_) all.push_back(page.get());
  undo_->RecordPageList(orvella::kUndoBase, all);
}

void CProjectManager::PushPageUndo(int32_t kind, CPageManager* page) {
  if (page) undo_->RecordPage(kind, page);
}

void CProjectManager::PushListUndo(int32_t kind, const std::vector<CPageManager*>& pages) {
  undo_->RecordPageList(kind, pages);
}

std::vector<uint8_t> CProjectManager::pageSnapshot(const CPageManager& page) const {
  orvella::ByteWriter out;
  page.WriteToBuffer(out);
  const QByteArray& bytes = out.data();
  return {bytes.begin(), bytes.end()};
}

// Blink and typing settings are kept from the page as it is now, not taken from the snapshot. The
// old objects go before the read, so a failed read returns false without bringing them back.
// Objects are bound before they are prepared, and the thumbnail is drawn while they are prepared.
bool CProjectManager::loadPageSnapshot(CPageManager& page, const std::vector<uint8_t>& snapshot) {
  const stBlink blink = page.blink();
  const stTyping typing = page.typing();
  orvella::ByteReader in(snapshot.data(), snapshot.size());
  page.DeleteAllObjects();
  const bool ok = page.ReadFromBuffer(in, objectMaker_);
  page.setBlink(blink);
  page.setTyping(typing);
  page.BindObjects();
  page.PrepareObjects(false);
  page.UpdatePageText();
  page.RenderThumbnail();
  page.SetModified(true);
  // Only the current page stays prepared.
  if (&page != currentPage_) page.Unprepare();
  return ok;
}

// Finds the page by identifier, as its index may have changed since the record was made. A quiet
// call leaves out RestoreDone, so a caller restoring several pages can run it once at the end.
bool CProjectManager::RestorePage(const std::vector<uint8_t>& record, uint32_t entry, bool quiet) {
  const std::vector<CUndoStore::Entry> entries = CUndoStore::entriesOf(record);
  if (entry >= entries.size()) return false;
  CPageManager* page = pageById(entries[entry].id);
  if (!page) return false;
  loadPageSnapshot(*page, CUndoStore::snapshotOf(record, entry));
  if (page == currentPage_) redraw(*page, view_);
  if (!quiet) RestoreDone();
  return true;
}

void CProjectManager::RestoreDone() {
  // Restoring other pages used the view's layout and work pixels: the current page takes them back.
  if (currentPage_ && currentPage_->isPrepared()) {
    currentPage_->RefreshLayout();
    redraw(*currentPage_, view_);
  }
  // The pages read back stand on their own: none stays picked beside the current one.
  multiSelection_.clear();
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);
  notifyCurrent(orvella::CurrentChange::kSelected);
}

// Handles records of page contents; insertions and removals go through UndoStructure and
// RedoStructure. With 3 entries, the pages are restored quietly and the listeners are told once.
void CProjectManager::RestoreRecord(const std::vector<uint8_t>& record) {
  const uint32_t kind = CUndoStore::kindOf(record);
  if (kind != orvella::kUndoBase && kind != orvella::kUndoPageChanged) return;
  const std::vector<CUndoStore::Entry> entries = CUndoStore::entriesOf(record);
  for (size_t i = 0; i < entries.size(); ++i) RestorePage(record, static_cast<uint32_t>(i), true);
  RestoreDone();
}

void CProjectManager::UndoStructure(const std::vector<uint8_t>& record) {
  if (CUndoStore::kindOf(record) == orvella::kUndoPagesInserted) {
    std::vector<int32_t> indexes;
    // A page that no longer exists gives -1 and is skipped. insertSorted puts the rest in the
    // ascending order removePages expects.
    for (const CUndoStore::Entry& entry : CUndoStore::entriesOf(record))
      if (const int32_t at = indexOf(pageById(entry.id)); at >= 0) insertSorted(indexes, at);
    multiSelection_.clear();
    removePages(indexes);
    return;
  }
  // Removed pages come back where they were, in table order.
  const std::vector<CUndoStore::Entry> entries = CUndoStore::entriesOf(record);
  if (entries.empty()) return;
  multiSelection_.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    // InsertNewPage adds 1 to what it is given, so index 3 passes 2 and lands at 3, and index 0
    // passes -1 and lands at 0. Ascending entries matter: with B and D taken from A B C D, B
    // returns at 1 first, and only then is 3 the right place for D.
    CPageManager* page = InsertNewPage(entries[i].index - 1);
    loadPageSnapshot(*page, CUndoStore::snapshotOf(record, i));
    // Older records still name the page by the identifier it had before it was destroyed; without
    // this they would no longer find it.
    undo_->ReplacePageId(entries[i].id, pageId(page));
  }
  // InsertNewPage has already unprepared the old current page; clearing the pointer keeps
  // SelectPage from releasing it a second time.
  currentPage_ = nullptr;
  NotifyPagesChanged(-1, -1, orvella::PageChange::kAll);
  SelectPage(std::clamp(entries.front().index, 0, pageCount() - 1), false);
}

void CProjectManager::RedoStructure(const std::vector<uint8_t>& record) {
  // Redoing an insertion re-creates its pages; redoing a removal removes them again: the undo of
  // the opposite kind.
  std::vector<uint8_t> opposite = record;
  const uint32_t kind = CUndoStore::kindOf(record) == orvella::kUndoPagesInserted
                            ? orvella::kUndoPagesRemoved
                            : orvella::kUndoPagesInserted;
  // The kind takes the first four bytes of a record, lowest byte first: a kind of 2 would be
  // stored as 2, 0, 0, 0. The entries and snapshots behind it are read alike for both kinds.
  for (size_t i = 0; i < 4; ++i) opposite[i] = static_cast<uint8_t>(kind >> (8 * i));
  UndoStructure(opposite);
}

// The project file -------------------------------------------------------------------------------

bool CProjectManager::SaveProject(const QString& path) {
  if (!orvella::saveProjectFile(path, frameSize(), orvella::pagePointers(pages_))) return false;
  SetModified(false);
  return true;
}

bool CProjectManager::LoadProject(const QString& path) {
  orvella::ProjectFileContents contents;
  // Nothing in the project changes until the file has been read in full and its frame size
  // accepted.
  if (!orvella::loadProjectFile(path, &contents) ||
      !setFrameSize({contents.frameWidth, contents.frameHeight}))
    return false;
  pageCount_ = static_cast<int32_t>(contents.pageCount);
  // Pages are appended, so any already held would stay in front of the loaded ones; BuildPageArray
  // then attaches them all.
  for (auto& page : contents.pages) addLoadedPage(std::move(page));
  BuildPageArray();
  SetModified(false);
  return true;
}

void CProjectManager::RemakeStaleThumbnails() {
  // The pages draw at the view's size, which only a laid-out view with a current page has.
  if (!thumbnailsStale_ || !currentPage_) return;
  // Cleared before the work starts, so a further call does nothing until the flag is set again.
  thumbnailsStale_ = false;
  bool otherPrepared = false;
  for (const auto& page : pages_) {
    if (page.get() == currentPage_) continue;
    page->PrepareObjects(false);
    page->RemakeThumbnail();
    page->Unprepare();
    otherPrepared = true;
  }
  // Preparing the other pages used the view's work pixels: the current page takes them back.
  if (otherPrepared) currentPage_->RefreshLayout();
  currentPage_->RemakeThumbnail();
  NotifyPagesChanged(-1, -1, orvella::PageChange::kPage);
}
