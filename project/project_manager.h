#pragma once

// One open project: its pages in order, the page the editor shows (the current page), the further
// pages picked in the page panes (the multi-selection), the page the Play and Text panes show
// (the play page) and the private copy of that page that is on air. It runs the page-level
// commands and owns the undo store.
//
// The play engine's thread renders the output copy while it is on air. The copy is made and
// dropped under the project's lock and handed out as a shared pointer, so a copy the engine still
// renders outlives EndPlayPage. Every other member runs on the user-interface thread alone.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QSize>
#include <QString>

#include "objects/command_ids.h"
#include "objects/lmx_object.h"
#include "objects/object_factory.h"
#include "project/frame_sizes.h"
#include "project/page_host.h"
#include "project/undo_store.h"
#include "project/page_manager.h"
#include "project/play_engine_state.h"
#include "project/project_listener.h"
#include "platform/main_frame_mode.h"

class CProjectManager;

namespace orvella {

class CancellableProgress;
class Clipboard;

// What a project asks of the window it is open in. What the windows show of the project they
// learn as its listeners (project/project_listener.h).
class ProjectFrame {
 public:
  // kModeEdit, kModePlay or kModeOutput.
  virtual int32_t mode() const = 0;
  // The context pages and objects use; null when none.
  virtual PageFrame* pageFrame() = 0;
  virtual bool isStartupFinished() const = 0;

 protected:
  ~ProjectFrame() = default;
};

// The document's paths, as the project needs them.
class ProjectDocument {
 public:
  virtual QString dataFolder() const = 0;
  virtual QString objectFolder() const = 0;

 protected:
  ~ProjectDocument() = default;
};

}  // namespace orvella

class CProjectManager : public orvella::PageProject, public orvella::UndoOwner {
 public:
  using PageList = std::vector<std::unique_ptr<CPageManager>>;

  CProjectManager();
  CProjectManager(const CProjectManager&) = delete;
  CProjectManager& operator=(const CProjectManager&) = delete;
  virtual ~CProjectManager();

  // Binding and state.
  // Stores the document, the view and the frame (any may be null) and clears the current page.
  void SetDocView(orvella::ProjectDocument* document, orvella::PageView* view,
                  orvella::ProjectFrame* frame);
  // The object classes by type code for the page buffers the project reads (tests hand in
  // stand-ins).
  void setObjectMaker(CPageManager::ObjectMaker make) { objectMaker_ = make; }
  // The clipboard pages are copied to and pasted from; none until set.
  void setClipboard(orvella::Clipboard* clipboard) { clipboard_ = clipboard; }
  // The windows that follow this project's changes; borrowed, each once.
  void addListener(orvella::ProjectListener* listener);
  void removeListener(orvella::ProjectListener* listener);
  // true: the current page is prepared and redrawn (once start-up finished) and the listeners
  // learn that the windows show this project; false: that they no longer do.
  void Bind(bool bind);
  // True while the play lists are open: the play page is then the operator's own pick, apart from
  // the current page (it stays when the current page moves, moves on after play and cannot be
  // deleted); false: it follows the current page.
  void SetPlayPageApart(bool apart) { playPageApart_ = apart; }
  bool playPageApart() const { return playPageApart_; }
  // Tells the listeners that pages first to last changed (-1, -1: every page).
  void NotifyPagesChanged(int32_t first, int32_t last, orvella::PageChange what);
  bool IsModified() const { return modified_ != 0; }
  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  std::recursive_mutex& lock() { return lock_; }

  // Frame size; 640 x 480 makes the project SD, 1920 x 1080 HD (format index and thumbnail size
  // follow). False, and nothing changed, for any other size.
  bool setFrameSize(QSize size);
  QSize frameSize() const { return {frameWidth_, frameHeight_}; }
  int32_t formatIndex() const { return formatIndex_; }
  // The page count the project file header held.
  int32_t storedPageCount() const { return pageCount_; }

  // Pages.
  int32_t pageCount() const { return static_cast<int32_t>(pages_.size()); }
  const PageList& pages() const { return pages_; }
  CPageManager* GetPage(int32_t index) const;
  CPageManager* GetPageAtCurrentIndex() const { return GetPage(currentIndex_); }
  CPageManager* currentPage() const { return currentPage_; }
  int32_t currentIndex() const { return currentIndex_; }
  // The index of a page of this project; -1 when it is not one.
  int32_t indexOf(const CPageManager* page) const override;
  // A new page of this project inserted after `index` (-1: at the head). The current page is
  // unprepared first.
  CPageManager* InsertNewPage(int32_t index);
  // kCmdInsertPage: a new page after `index` (-1 appends), selected, one undo record.
  CPageManager* InsertPage(int32_t index);
  // Takes a page read from a file (the project file, a schedule), prepared once for its thumbnail
  // and text, to the end; the listeners learn of the new page and the new count.
  void AppendPage(std::unique_ptr<CPageManager> page);
  void RemovePage(int32_t index);
  void DeleteAllPages();
  // After loading: an empty project gets one page; otherwise every page is attached, and the
  // first prepared when the editor shows it. Then the base undo record.
  void BuildPageArray();
  void AttachCurrentPage();
  void UpdatePageRects();

  // Selection.
  // The page at `index` becomes the current page (kCmdSelectPage); the multi-selection is
  // dropped. `rowToTop`: the page lists put its row at the top.
  void SelectPage(int32_t index, bool rowToTop);
  const std::vector<int32_t>& multiSelection() const { return multiSelection_; }
  bool IsPageSelected(int32_t index) const;
  int32_t GetFirstSelectedIndex() const;
  bool CanRemovePage(int32_t index) const;

  // Play page and output copy.
  // The play page becomes `page`, or the current page for null; the listeners learn of a move.
  void SetPlayPage(CPageManager* page);
  CPageManager* playPage() const { return playPage_; }
  int32_t GetPlayPageIndex() const;
  // A private copy of the play page through the page buffer; 1 with a play page, else 0.
  int CopyPlayPage();
  // The copy the engine renders; it stays alive while the engine holds it.
  std::shared_ptr<CPageManager> outputCopy();
  const CPageManager* copySource() const { return copySource_; }
  // After the page went off air: drops the copy and, with both play panes open, moves on.
  void EndPlayPage();
  // The play page one page back or on, or to the first or the last page (the play panes' cursor).
  enum class PlayStep { kPrevious, kNext, kFirst, kLast };
  void MovePlayPage(PlayStep step);
  // What a take of the play page asks of the engine in its present state (null: no engine):
  // nothing while a roll or crawl copy runs on air or a transition runs; a fresh copy, made here,
  // to cue and take when no hold runs and the copy on air is not the play page's; else a take of
  // what the engine holds.
  enum class PlayTake { kNothing, kCueCopy, kTakeHeld };
  PlayTake PreparePlayTake(const orvella::PlayEngineState* engine);

  // Commands. 1 when a command handled the value as the table says, else 0.
  int ExecuteCommand(const orvella::CommandValue& value, int32_t command, int32_t extra = 0);
  int ApplyEffectCommand(int32_t value, int32_t command);
  // Forward from the current index (direction 1) or backward; the page index is written out.
  CLMXObject* FindText(const QString& text, const orvella::FindOptions& options,
                       const CLMXObject* start, int32_t* pageIndex) const;
  void DeletePages();
  bool CutPages();
  bool CopyPages(const int32_t* index);
  int PastePages(int32_t index);
  // Pastes the clipboard's object block into the current page and the multi-selected pages.
  int PasteObjects();
  // Pastes the local picture and animation files the clipboard names (text/uri-list) into the
  // same pages: one object per file and page. Other URLs are ignored and never fetched.
  int PasteFiles();
  // kCmdBackgroundToAllPages: the picture becomes the background of every still page; the history restarts.
  // With a progress, each page is a step: a cancel stops between two pages, and the pages done and
  // the current page keep the picture.
  int InsertBackgroundToAllPages(const QString& path, orvella::CancellableProgress* progress = nullptr);

  // Undo.
  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // Empties both lists and starts again from a base record of every page.
  void ClearUndo();
  void PushListUndo(int32_t kind, const std::vector<CPageManager*>& pages);
  CUndoStore* undoStore() const { return undo_.get(); }
  // Called by the undo store.
  // The page with that identifier; null when it is no longer in the project.
  CPageManager* pageById(uint32_t id) const;
  uint32_t pageId(const CPageManager* page) const override;
  // Loads entry `entry` of a record into the page it names; false when that page is gone.
  // Quiet: the panes are refreshed once by RestoreDone.
  bool RestorePage(const std::vector<uint8_t>& record, uint32_t entry, bool quiet) override;
  void RestoreDone() override;
  void UndoStructure(const std::vector<uint8_t>& record) override;
  void RedoStructure(const std::vector<uint8_t>& record) override;
  void RestoreRecord(const std::vector<uint8_t>& record) override;
  // The snapshot form of a page inside undo records, and its reading back: the page's objects
  // replaced, re-prepared, its text rebuilt and marked modified; blink and typing stay.
  std::vector<uint8_t> pageSnapshot(const CPageManager& page) const override;
  bool loadPageSnapshot(CPageManager& page, const std::vector<uint8_t>& snapshot);

  // The project file.
  // The project stored into `path` by a safe replace (thumbnails of modified pages rewritten); on
  // success the modified flag clears, on failure nothing changes.
  bool SaveProject(const QString& path);
  // Loads `path` once, on a new project, and builds the page array; false, with nothing changed,
  // on any fault (a frame size other than SD or HD included).
  bool LoadProject(const QString& path);
  // The pages' thumbnail files may be older than the pages (a working copy saved while the program
  // was too busy to draw them): they are drawn again and rewritten once the view has its layout.
  void MarkThumbnailsStale() { thumbnailsStale_ = true; }
  // Called by the view once it is laid out; does nothing unless the thumbnails were marked stale.
  void RemakeStaleThumbnails();

  // What pages see of their project.
  QSize thumbnailSize() const override { return {thumbWidth_, thumbHeight_}; }
  QString dataFolder() const override;
  QString objectFolder() const override;
  CLMXObject* lastInsertedObject() const override { return lastInserted_; }
  void setLastInsertedObject(CLMXObject* object) override { lastInserted_ = object; }
  void SetModified(bool modified) override { modified_ = modified ? 1 : 0; }
  void PushPageUndo(int32_t kind, CPageManager* page) override;
  orvella::PageFrame* frame() override;
  orvella::Clipboard* clipboard() const override { return clipboard_; }
  void pageChanged(const CPageManager& page, orvella::PageChange what) override;
  void attributeBlockChanged(orvella::AttributeBlock block) override;

  orvella::PageView* view() const { return view_; }
  orvella::ProjectFrame* projectFrame() const { return frame_; }

 private:
  int32_t mode() const;
  void selectionTail();
  void updateIndicator();
  void notifyCurrent(orvella::CurrentChange how, bool rowToTop = false);
  template <class Call>
  void notify(Call call) {
    // A listener may drop out while it is told.
    const std::vector<orvella::ProjectListener*> listeners = listeners_;
    for (orvella::ProjectListener* listener : listeners) call(*listener);
  }
  std::vector<int32_t> pagesToRemove() const;
  void removePages(const std::vector<int32_t>& indexes);
  std::vector<int32_t> selectedIndexes() const;
  int applyAttributeCommand(const orvella::CommandValue& value, int32_t command);
  std::unique_ptr<CPageManager> newPage();
  // Appends a page and gives it its identifier.
  void addLoadedPage(std::unique_ptr<CPageManager> page);

  PageList pages_;  // the pages in project order
  // Undo records name pages by these; never reused while the project is open.
  std::unordered_map<const CPageManager*, uint32_t> pageIds_;
  uint32_t nextPageId_ = 1;
  int32_t modified_ = 0;
  CPageManager* currentPage_ = nullptr;        // borrowed from pages_
  orvella::ProjectDocument* document_ = nullptr;  // borrowed
  orvella::PageView* view_ = nullptr;             // borrowed
  orvella::ProjectFrame* frame_ = nullptr;        // borrowed
  orvella::Clipboard* clipboard_ = nullptr;       // borrowed
  CPageManager::ObjectMaker objectMaker_ = &orvella::createObject;
  int32_t pageCount_ = 0;
  int32_t frameWidth_ = orvella::kFrameHD.width();
  int32_t frameHeight_ = orvella::kFrameHD.height();
  int32_t thumbWidth_ = orvella::kThumbHD.width();
  int32_t thumbHeight_ = orvella::kThumbHD.height();
  int32_t formatIndex_ = 1;
  std::unique_ptr<CUndoStore> undo_;
  int32_t currentIndex_ = 0;
  std::vector<int32_t> multiSelection_;  // ascending, unique, never the current index
  CLMXObject* lastInserted_ = nullptr;   // borrowed
  CPageManager* playPage_ = nullptr;     // borrowed from pages_
  std::shared_ptr<CPageManager> outputCopy_;
  std::vector<orvella::ProjectListener*> listeners_;  // borrowed
  bool playPageApart_ = false;
  bool thumbnailsStale_ = false;
  const CPageManager* copySource_ = nullptr;  // borrowed; compared only
  std::recursive_mutex lock_;
};
