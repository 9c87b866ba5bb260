/*
 * Opens, closes and switches projects held in tabs, and turns command ids into work on whichever
 * project is in front. The tab widget alone knows which child is active; the getters ask it afresh
 * and pass null down the chain from child to document to project to page. A tab switch comes back
 * through onChildSwitched, which unbinds the old project before the activation handler looks at
 * the new one. buildTabs has to run before a project is opened, since OpenDocument uses the tabs
 * unchecked.
 */
#include "app/frame_documents.h"

#include <algorithm>

#include <QDir>
#include <QMainWindow>
#include <QMimeData>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/editor_view.h"
#include "app/frame_panes.h"
#include "app/project_tabs.h"
#include "app/shell_frame.h"
#include "app/startup_hooks.h"
#include "platform/prompter.h"
#include "objects/command_ids.h"
#include "platform/folders.h"
#include "platform/main_frame_mode.h"
#include "platform/strings.h"
#include "project/document.h"
#include "project/page_clipboard.h"
#include "ui/new_project_dialog.h"
#include "ui/open_project_dialog.h"

using namespace orvella;

namespace {

// Narrower than clipboardHasPasteable on purpose: Paste asks this to choose between pasting into
// the text being edited and pasting through the project. The clipboard may have no data object at
// all, which counts as no pages.
bool clipboardHasPages() {
  SystemClipboard clipboard;
  const QMimeData* data = clipboard.mimeData();
  return data && data->hasFormat(kPagesMimeType);
}

bool clipboardHasPasteable() {
  SystemClipboard clipboard;
  const QMimeData* data = clipboard.mimeData();
  return data && (data->hasFormat(kPagesMimeType) || data->hasFormat(kObjectsMimeType) ||
                  data->hasText() || data->hasUrls());
}

}  // namespace

FrameDocuments::FrameDocuments(ShellFrame& shell, CLumatixApp& app, std::function<void(bool)> activated)
    : shell_(shell), app_(app), activated_(std::move(activated)) {}

// Both handlers capture this, so the object has to live as long as the tabs can call back. The
// casts to CChildFrame hold because OpenDocument, the one place here that adds a page, adds
// nothing else.
void FrameDocuments::buildTabs(QMainWindow& window) {
  tabs_ = new ProjectTabs(&window);
  window.setCentralWidget(tabs_);
  tabs_->setSwitchHandler(
      [this](QWidget* from, QWidget*) { onChildSwitched(static_cast<CChildFrame*>(from)); });
  // CloseActiveDocument works on the front tab, so a tab closed from behind is brought forward
  // first.
  tabs_->setCloseHandler([this](QWidget* page) {
    activateChild(static_cast<CChildFrame*>(page));
    CloseActiveDocument();
  });
}

void FrameDocuments::setTabRowVisible(bool visible) { tabs_->setTabRowVisible(visible); }

bool FrameDocuments::OpenDocument(const QString& projectFile, bool* declined) {
  if (declined) *declined = false;
  const QString path = QDir::cleanPath(projectFile);
  // The comparison is on text, after cleanPath has folded forms such as "a/./b" into "a/b"; a
  // match brings the open tab forward and creates no second child for the same path.
  for (CChildFrame* child : children_) {
    if (child->document()->GetProjectPath() == path) {
      activateChild(child);
      return true;
    }
  }
  // The child loads its document before it joins children_ or the tabs, so a failed load can
  // simply delete it and nothing else has to be undone.
  auto* child = new CChildFrame(shell_);
  if (!child->document()->OnOpenDocument(path)) {
    if (declined) *declined = child->document()->OpenDeclined();
    delete child;
    return false;
  }
  // One clipboard object serves all projects opened here. It is static because a project is handed
  // its address, which has to stay valid after this call returns.
  static SystemClipboard clipboard;
  child->document()->project()->setClipboard(&clipboard);
  children_.push_back(child);
  tabs_->addPage(child, child->document()->GetTitle());
  activateChild(child);
  // The layout comes last, when the child is already in its tab and in front.
  child->view()->relayout();
  return true;
}

// Null before buildTabs as well as when no tab is open, so the getters built on this can be called
// at any time.
CChildFrame* FrameDocuments::activeChild() const {
  return tabs_ ? static_cast<CChildFrame*>(tabs_->current()) : nullptr;
}

void FrameDocuments::activateChild(CChildFrame* child) {
  if (tabs_ && child) tabs_->setCurrent(child);
}

bool FrameDocuments::CloseActiveDocument() {
  CChildFrame* child = activeChild();
  if (!child) return false;
  // The handler hears of the closing while the project still exists, and the listeners come off
  // before OnCloseDocument, so none of them stays registered with a project that is about to go.
  activated_(false);
  // The project may be gone after this; a project that stays open is listened to again.
  listenTo(nullptr);
  if (!child->document()->OnCloseDocument()) {
    activated_(true);
    return false;
  }
  // The child leaves children_ before its page is removed. Should the removal report a switch away
  // from it, onChildSwitched no longer finds it and leaves its closed project alone. The delete
  // comes after both, when neither list refers to the child.
  children_.erase(std::find(children_.begin(), children_.end(), child));
  tabs_->removePage(child);
  delete child;
  return true;
}

// listened_ records where the listeners are registered, so a repeated call with the same project
// adds nobody twice. The listener list should be set while no project is followed, because removal
// walks the current list. Going from project A to B, each listener leaves A and joins B in one
// pass; from null it just joins.
void FrameDocuments::listenTo(CProjectManager* project) {
  if (project == listened_) return;
  for (orvella::ProjectListener* listener : listeners_) {
    if (listened_) listened_->removeListener(listener);
    if (project) project->addListener(listener);
  }
  listened_ = project;
}

// Each successful close shortens children_, which ends the loop. With A, B and C open, C goes
// first; if B then refuses, the result is false with C already closed and A and B still open.
bool FrameDocuments::closeAll() {
  while (!children_.empty()) {
    activateChild(children_.back());
    if (!CloseActiveDocument()) return false;
  }
  return true;
}

// Runs after the tabs have changed, so the active child is already the new one. The lookup in
// children_ compares pointers without following them, which makes it fit for a child that has just
// been taken out.
void FrameDocuments::onChildSwitched(CChildFrame* from) {
  if (from && std::find(children_.begin(), children_.end(), from) != children_.end()) {
    // The old project lets go first; the activation reads the active child.
    if (CProjectManager* p = from->document()->project(); p && mainFrameMode() == kModeEdit)
      p->Bind(false);
  }
  // Sent even when no child is left, so the handler has to cope with there being no active
  // project.
  activated_(true);
  if (CLumatixView* view = GetActiveView()) view->setFocus();
  shell_.playMode().FocusAutomationDialog();
}

CLumatixDoc* FrameDocuments::GetActiveDoc() const {
  CChildFrame* child = activeChild();
  return child ? child->document() : nullptr;
}

CLumatixView* FrameDocuments::GetActiveView() const {
  CChildFrame* child = activeChild();
  return child ? child->view() : nullptr;
}

CProjectManager* FrameDocuments::GetActiveProject() const {
  CLumatixDoc* doc = GetActiveDoc();
  return doc ? doc->project() : nullptr;
}

CPageManager* FrameDocuments::GetCurrentPage() const {
  CProjectManager* p = GetActiveProject();
  return p ? p->currentPage() : nullptr;
}

CPageManager* FrameDocuments::GetCurrentIndexPage() const {
  CProjectManager* p = GetActiveProject();
  return p ? p->GetPageAtCurrentIndex() : nullptr;
}

CPageManager* FrameDocuments::GetPage(int n) const {
  CProjectManager* p = GetActiveProject();
  return p ? p->GetPage(n) : nullptr;
}

// The document commands of the active project, and New and Open.

CommandTarget::Action FrameDocuments::action(int id) {
  if (id == kCmdNewProject) return [this] { newProject(); return true; };
  if (id == kCmdOpenProject) return [this] { openProject(); return true; };
  // The rest act on the active document: none runs without a project.
  using D = FrameDocuments;
  // Wraps a command body so that document, project, page and view are looked up when the command
  // runs, not when the action is made. Without a project the action returns false; otherwise it
  // returns true, even if the body found nothing to do.
  const auto onProject = [this](auto body) -> Action {
    return [this, body] {
      CLumatixDoc* doc = GetActiveDoc();
      CProjectManager* project = doc ? doc->project() : nullptr;
      if (!project) return false;
      body(*this, DocumentTarget{doc, project, project->currentPage(), GetActiveView()});
      return true;
    };
  };
  // The panes follow the project by themselves; the view lays out the page it now shows.
  const auto relayout = [](const DocumentTarget& t) {
    if (t.view) t.view->relayout();
  };
  switch (id) {
    case kCmdInsertPage:
      return onProject([relayout](D&, const DocumentTarget& t) {
        t.project->ExecuteCommand(CommandValue{t.project->currentIndex()}, kCmdInsertPage);
        relayout(t);
      });
    case kCmdDeletePage:
      return onProject([relayout](D&, const DocumentTarget& t) {
        t.project->ExecuteCommand(CommandValue{}, kCmdDeletePage);
        relayout(t);
      });
    case kCmdCopy:
      return onProject([](D& d, const DocumentTarget& t) {
        // The same key copies pages or objects: the focus of the page lists decides, and in their
        // absence the current page copies its own selection.
        if (d.shell_.panes().pageListFocus())
          t.project->ExecuteCommand(CommandValue{}, kCmdCopy);
        else if (t.page)
          t.page->ExecuteCommand(CommandValue{}, kCmdCopy, nullptr);
      });
    case kCmdCut:
      return onProject([relayout](D& d, const DocumentTarget& t) {
        if (d.shell_.panes().pageListFocus()) {
          t.project->ExecuteCommand(CommandValue{}, kCmdCut);
          relayout(t);
        } else if (t.page) {
          t.page->ExecuteCommand(CommandValue{}, kCmdCut, nullptr);
        }
        if (t.view) t.view->update();
      });
    case kCmdPaste:
      return onProject([relayout](D&, const DocumentTarget& t) {
        if (!t.page) return;
        // Pages on the clipboard are pasted as pages even while a text is edited.
        if (t.page->IsEditingText() && !clipboardHasPages()) {
          t.page->ExecuteCommand(CommandValue{}, kCmdPaste, nullptr);
        } else {
          // An edit still open is ended before the project pastes. The paste position is the first
          // selected page, unlike Insert Page, which passes the current index.
          if (t.page->IsSelectionEditing()) t.page->StopEditing();
          t.project->ExecuteCommand(CommandValue{t.project->GetFirstSelectedIndex()}, kCmdPaste);
          relayout(t);
        }
        if (t.view) t.view->update();
      });
    case kCmdUndo:
    case kCmdRedo:
      return onProject([relayout, undo = id == kCmdUndo](D&, const DocumentTarget& t) {
        // The text edit ends before the history moves, so undo and redo do not run under an open
        // edit.
        if (t.page) t.page->StopEditing();
        undo ? t.project->Undo() : t.project->Redo();
        relayout(t);
      });
    case kCmdLock:
      return onProject([](D&, const DocumentTarget& t) {
        // A toggle: a locked selection is unlocked, an unlocked one is locked.
        if (t.page) t.page->SetSelectionLocked(!t.page->IsSelectionLocked());
      });
    case kCmdSeparateByLine:
    case kCmdSeparateByCharacter:
    case kCmdGroup:
    case kCmdUngroup:
      return onProject([id](D&, const DocumentTarget& t) {
        if (t.page) t.page->ExecuteCommand(CommandValue{}, id, nullptr);
        if (t.view) t.view->update();
      });
    case kCmdSave:
      return onProject([](D&, const DocumentTarget& t) { t.doc->Save(); });
    case kCmdSaveAs:
      return onProject([](D& d, const DocumentTarget& t) {
        t.doc->SaveAs();
        // The tab is renamed from the document's title after the save, and the title handler is
        // told whether or not the name changed.
        if (CChildFrame* child = d.activeChild()) d.tabs_->setTitle(child, t.doc->GetTitle());
        if (d.titleChanged_) d.titleChanged_();
      });
    case kCmdExportPage:
      return onProject([](D&, const DocumentTarget& t) { t.doc->ExportPageToImage(); });
    // Printing has its key and nothing behind it: its update keeps it disabled.
    case kCmdPrint: return [] { return false; };
    default: return {};
  }
}

// True means the id belongs here and its state has been filled in; false leaves the state
// untouched. Without a project, page is null too, so the page commands come out disabled. The ids
// should match those of action.
bool FrameDocuments::onUpdate(int id, CommandState* state) {
  CProjectManager* project = GetActiveProject();
  CPageManager* page = project ? project->currentPage() : nullptr;
  const int mode = mainFrameMode();
  const bool edit = mode == kModeEdit;
  switch (id) {
    case kCmdNewProject: state->enabled = edit; return true;
    case kCmdOpenProject: state->enabled = mode != kModeOutput; return true;
    case kCmdInsertPage: state->enabled = project && edit; return true;
    // A negative current index means there is no page to delete.
    case kCmdDeletePage: state->enabled = project && edit && project->currentIndex() >= 0; return true;
    case kCmdCopy:
    case kCmdCut: state->enabled = page && (shell_.panes().pageListFocus() || page->CanCopySelection()); return true;
    case kCmdPaste: state->enabled = project && clipboardHasPasteable(); return true;
    case kCmdUndo: state->enabled = project && edit && project->CanUndo(); return true;
    case kCmdRedo: state->enabled = project && edit && project->CanRedo(); return true;
    case kCmdLock:
      state->enabled = page && page->HasSelection();
      state->checked = page && page->IsSelectionLocked();
      return true;
    case kCmdSeparateByLine: case kCmdSeparateByCharacter: state->enabled = page && page->IsSingleUnrotatedTextSelected(); return true;
    case kCmdGroup: state->enabled = page && page->HasMultipleSelection(); return true;
    case kCmdUngroup: state->enabled = page && page->IsSingleGroupSelected(); return true;
    case kCmdSave: case kCmdSaveAs: state->enabled = project && edit; return true;
    case kCmdExportPage: state->enabled = page != nullptr; return true;
    // Printing has its key and nothing behind it: always disabled.
    case kCmdPrint: state->enabled = false; return true;
    default: return false;
  }
}

// Does nothing until setStartupHooks has supplied the hooks, as the new project is created through
// them.
void FrameDocuments::newProject() {
  if (!hooks_) return;
  CDlgPrj dialog(shell_.dialogParent());
  if (dialog.DoModal(app_.m_strLastWorkspace, app_.ProposedProjectName(), 1) != QDialog::Accepted)
    return;
  app_.CreateNewProject(*hooks_, dialog.location(), GetFileName(dialog.projectFolder()),
                        dialog.frameSize());
}

void FrameDocuments::openProject() {
  const QString location = app_.m_strLastWorkspace.isEmpty() ? GetProjectsRoot() + "Workspaces"
                                                             : app_.m_strLastWorkspace;
  CDlgOpenPrj dialog(location, [this](const QString& path) { return app_.IsProjectOpen(path); },
                     shell_.dialogParent());
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.selectedProject();
  bool declined = false;
  // A message appears for a real failure. If the operator declined, OpenDocument returns false
  // with declined set, and the refusal passes silently.
  if (!OpenDocument(path, &declined) && !declined) CLumatixApp::ReportOpenFailure(path);
}
