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


bool clipboardHasPasteable() {
  SystemClipboard clipboard;
  const QMimeData* data = clipboard.mimeData();
  return data && (data->hasFormat(kPagesMimeType) || data->hasFormat(kObjectsMimeType) ||
                  data->hasText() || data->hasUrls());
}

}  // namespace

bool CMainFrame::onDocumentCommand(int id) {
  CLumatixDoc* doc = GetActiveDoc();
  CProjectManager* project = doc ? doc->project() : nullptr;
  CLumatixView* view = GetActiveView();
  if (!project) return false;
  CPageManager* page = project->currentPage();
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
      if (pageListFocus())
        project->ExecuteCommand(CommandValue{}, kCmdCopy);
      else if (page)
        page->ExecuteCommand(CommandValue{}, kCmdCopy, nullptr);
      return true;
    case kCmdCut:
      if (pageListFocus()) {
        project->ExecuteCommand(CommandValue{}, kCmdCut);
        refreshPanes();
      } else if (page) {
        page->ExecuteCommand(CommandValue{}, kCmdCut, nullptr);
      }
      if (view) view->update();
      return true;
    case kCmdPaste:
      if (!page) return true;
      if (page->IsEditingText()) {
        page->ExecuteCommand(CommandValue{}, kCmdPaste, nullptr);
      } else {
        if (page->IsSelectionEditing()) page->StopEditing();
        project->ExecuteCommand(CommandValue{project->GetFirstSelectedIndex()}, kCmdPaste);
        refreshPanes();
      }
      if (view) view->update();
      return true;
    case 57643:
    case 57644:
      if (page) page->StopEditing();
      id == 57643 ? project->Undo() : project->Redo();
      refreshPanes();
      return true;
    case 40019:
      if (page) page->SetSelectionLocked(!page->IsSelectionLocked());
      return true;
    case 40022:
    case 40023:
    case 209:
    case 210:
      if (page) page->ExecuteCommand(CommandValue{}, id, nullptr);
      if (view) view->update();
      return true;
    case 57603:
      doc->Save();
      return true;
    case 57604:
      doc->SaveAs();
      if (CChildFrame* child = activeChild()) tabs_->setTitle(child, doc->GetTitle());
      return true;
    case 40016:
      doc->ExportPageToImage();
      return true;
    default:
      return false;
  }
}

bool CMainFrame::onDocumentUpdate(int id, CommandState* state) {
  CProjectManager* project = GetActiveProject();
  CPageManager* page = project ? project->currentPage() : nullptr;
  const bool edit = mainFrameMode() == kModeEdit;
  switch (id) {
    case kCmdInsertPage: state->enabled = project && edit; return true;
    case kCmdDeletePage: state->enabled = project && edit && project->currentIndex() >= 0; return true;
    case kCmdCopy:
    case kCmdCut: state->enabled = page && (pageListFocus() || page->CanCopySelection()); return true;
    case kCmdPaste: state->enabled = project && clipboardHasPasteable(); return true;
    case 57643: state->enabled = project && edit && project->CanUndo(); return true;
    case 57644: state->enabled = project && edit && project->CanRedo(); return true;
    case 40019:
      state->enabled = page && page->HasSelection();
      state->checked = page && page->IsSelectionLocked();
      return true;
    case 40022: case 40023: state->enabled = page && page->IsSingleUnrotatedTextSelected(); return true;
    case 209: state->enabled = page && page->HasMultipleSelection(); return true;
    case 210: state->enabled = page && page->IsSingleGroupSelected(); return true;
    case 57603: case 57604: state->enabled = project && edit; return true;
    case 40016: state->enabled = page != nullptr; return true;
    default: return false;
  }
}

void CMainFrame::newProject() {
  if (!hooks_) return;
  CDlgPrj dialog(this);
  if (dialog.DoModal(app_.m_strLastWorkspace, app_.ProposedProjectName(), 1) != QDialog::Accepted)
    return;
  app_.CreateNewProject(*hooks_, dialog.location(), GetFileName(dialog.projectFolder()),
                        dialog.frameSize());
}

void CMainFrame::openProject() {
  const QString location = app_.m_strLastWorkspace.isEmpty() ? GetProjectsRoot() + "Workspaces"
                                                             : app_.m_strLastWorkspace;
  CDlgOpenPrj dialog(location, [this](const QString& path) { return app_.IsProjectOpen(path); },
                     this);
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.selectedProject();
  if (!OpenDocument(path)) CLumatixApp::ReportOpenFailure(path);
}
