// The document commands of the active project, and New and Open.

#include <QDir>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/editor_view.h"
#include "app/main_frame.h"
#include "app/project_tabs.h"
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


// Looks for the formats this program can paste: its own pages or objects, plain text, or urls. A
// clipboard without data counts as nothing to paste.
bool clipboardHasPasteable() {
  SystemClipboard clipboard;
  const QMimeData* data = clipboard.mimeData();
  return data && (data->hasFormat(kPagesMimeType) || data->hasFormat(kObjectsMimeType) ||
                  data->hasText() || data->hasUrls());
}

}  // namespace

// Returns true when the id belongs here, even if there was nothing to act on, and false for other
// ids or when no project is active. The project may have no current page and the frame no view, so
// the cases test both before use.
bool CMainFrame::onDocumentCommand(int id) {
  CLumatixDoc* doc = GetActiveDoc();
  CProjectManager* project = doc ? doc->project() : nullptr;
  CLumatixView* view = GetActiveView();
  if (!project) return false;
  CPageManager* page = project->currentPage();
  // Run after commands that can change the page list or the current page. ResetPagePane drops the
  // multiple selection and moves both page panes to the current index, so it must come after the
  // command that still needs that selection.
  auto refreshPanes = [&] {
    ResetPagePane();
    RepaintPagePanes();
    if (view) view->relayout();
  };
  switch (id) {
    case kCmdInsertPage:
      project->ExecuteCommand(CommandValue{project->currentIndex()}, kCmdInsertPage);
      refreshPanes();
      return true;
    case kCmdDeletePage:
      project->ExecuteCommand(CommandValue{}, kCmdDeletePage);
      refreshPanes();
      return true;
    case kCmdCopy:
      // The focus decides what is copied: with the page list focused the project copies pages,
      // otherwise the current page copies its own selection. Cut follows the same split.
      if (pageListFocus())
        project->ExecuteCommand(CommandValue{}, kCmdCopy);
      else if (page)
        page->ExecuteCommand(CommandValue{}, kCmdCopy, nullptr);
      return true;
    case kCmdCut:
      if (pageListFocus()) {
        project->ExecuteCommand(CommandValue{}, kCmdCut);
        // Cutting pages changes the list, so the panes are reset; cutting objects on a page leaves
        // the list as it is and takes the page's own path.
        refreshPanes();
      } else if (page) {
        page->ExecuteCommand(CommandValue{}, kCmdCut, nullptr);
      }
      if (view) view->update();
      return true;
    case kCmdPaste:
      if (!page) return true;
      // While text is being edited the paste goes to the page, and so into that edit. Otherwise
      // the project receives it, with the first selected index as its position.
      if (page->IsEditingText()) {
        page->ExecuteCommand(CommandValue{}, kCmdPaste, nullptr);
      } else {
        // Another kind of open edit is ended first, so the project does not paste underneath it.
        if (page->IsSelectionEditing()) page->StopEditing();
        project->ExecuteCommand(CommandValue{project->GetFirstSelectedIndex()}, kCmdPaste);
        refreshPanes();
      }
      if (view) view->update();
      return true;
    case kCmdUndo:
    case kCmdRedo:
      // An open edit is closed before the history moves, so that undo or redo does not replace
      // content still being edited.
      if (page) page->StopEditing();
      id == kCmdUndo ? project->Undo() : project->Redo();
      refreshPanes();
      return true;
    case kCmdLock:
      // One command does both: a locked selection is unlocked and an unlocked one locked.
      if (page) page->SetSelectionLocked(!page->IsSelectionLocked());
      return true;
    case kCmdSeparateByLine:
    case kCmdSeparateByCharacter:
    case kCmdGroup:
    case kCmdUngroup:
      // These four commands differ only in their id, which is handed on unchanged for the page to
      // tell them apart.
      if (page) page->ExecuteCommand(CommandValue{}, id, nullptr);
      if (view) view->update();
      return true;
    case kCmdSave:
      doc->Save();
      return true;
    case kCmdSaveAs:
      doc->SaveAs();
      // The tab takes its title from the document after the call, whatever the save dialog's
      // outcome was.
      if (CChildFrame* child = activeChild()) tabs_->setTitle(child, doc->GetTitle());
      return true;
    case kCmdExportPage:
      doc->ExportPageToImage();
      return true;
    default:
      return false;
  }
}

// Fills in the state of the ids that onDocumentCommand handles and returns true for them. Project
// and page may be null here, so each test checks the pointer first and relies on short-circuit
// evaluation.
bool CMainFrame::onDocumentUpdate(int id, CommandState* state) {
  CProjectManager* project = GetActiveProject();
  CPageManager* page = project ? project->currentPage() : nullptr;
  const bool edit = mainFrameMode() == kModeEdit;
  switch (id) {
    case kCmdInsertPage: state->enabled = project && edit; return true;
    // A negative index means no current page, so there is nothing to delete.
    case kCmdDeletePage: state->enabled = project && edit && project->currentIndex() >= 0; return true;
    case kCmdCopy:
    // With the page list focused, pages are what is copied, so no object needs to be selected.
    case kCmdCut: state->enabled = page && (pageListFocus() || page->CanCopySelection()); return true;
    case kCmdPaste: state->enabled = project && clipboardHasPasteable(); return true;
    case kCmdUndo: state->enabled = project && edit && project->CanUndo(); return true;
    case kCmdRedo: state->enabled = project && edit && project->CanRedo(); return true;
    case kCmdLock:
      state->enabled = page && page->HasSelection();
      // The check mark shows the lock state that the command would reverse.
      state->checked = page && page->IsSelectionLocked();
      return true;
    case kCmdSeparateByLine: case kCmdSeparateByCharacter: state->enabled = page && page->IsSingleUnrotatedTextSelected(); return true;
    case kCmdGroup: state->enabled = page && page->HasMultipleSelection(); return true;
    case kCmdUngroup: state->enabled = page && page->IsSingleGroupSelected(); return true;
    case kCmdSave: case kCmdSaveAs: state->enabled = project && edit; return true;
    case kCmdExportPage: state->enabled = page != nullptr; return true;
    default: return false;
  }
}

void CMainFrame::newProject() {
  // The hooks are dereferenced for CreateNewProject below, so without them the dialog is not even
  // shown.
  if (!hooks_) return;
  CDlgPrj dialog(this);
  if (dialog.DoModal(app_.m_strLastWorkspace, app_.ProposedProjectName(), 1) != QDialog::Accepted)
    return;
  // The location and the project's own name are passed separately, the name being taken from the
  // folder the dialog built.
  app_.CreateNewProject(*hooks_, dialog.location(), GetFileName(dialog.projectFolder()),
                        dialog.frameSize());
}

void CMainFrame::openProject() {
  // Without a remembered workspace the dialog starts in the Workspaces folder under the projects
  // root.
  const QString location = app_.m_strLastWorkspace.isEmpty() ? GetProjectsRoot() + "Workspaces"
                                                             : app_.m_strLastWorkspace;
  // The dialog gets a callback rather than a list, so it can ask about any path whether that
  // project is already open.
  CDlgOpenPrj dialog(location, [this](const QString& path) { return app_.IsProjectOpen(path); },
                     this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.selectedProject();
  if (!OpenDocument(path)) CLumatixApp::ReportOpenFailure(path);
}
