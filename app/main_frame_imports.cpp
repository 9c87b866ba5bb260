// The frame's import, find, move-to-page and property-dialog commands (the options command is
// beside them in main_frame_options.cpp).

#include <QApplication>
#include <QDialog>
#include <QFileInfo>

#include "app/long_command.h"
#include "app/main_frame_options.h"
#include "app/shell_frame.h"
#include "objects/animation_object.h"
#include "objects/command_ids.h"
#include "platform/strings.h"
#include "project/presentation_import.h"
#include "project/project_manager.h"
#include "project/text_import.h"
#include "resources/string_ids.h"
#include "ui/animation_dialog.h"
#include "ui/blink_dialog.h"
#include "ui/file_dialog_locale.h"
#include "ui/find_dialog.h"
#include "ui/import_progress.h"
#include "ui/move_to_page_dialog.h"
#include "ui/text_import_dialog.h"
#include "ui/timer_dialog.h"
#include "ui/typing_dialog.h"

namespace orvella {

namespace {

// The fallback for importPresentation when no choosePresentation function has been set.
QString choosePresentationWithQtDialog(QWidget* parent) {
  return chooseFileToRead(parent, loadString(kStrPresentationFilter));
}

}  // namespace

void FrameDialogCommands::importText() {
  CProjectManager* project = frame_.GetActiveProject();
  if (!project) return;
  CDlgRetrText dialog(project->frameSize(), project->thumbnailSize(), frame_.defaultAttributes(), frame_.dialogParent());
  if (runModal(dialog) != QDialog::Accepted) return;
  const TextImportSettings settings = dialog.settings();
  // Empty text ends the command before the history is touched, as Cancel does, so undo still works
  // after either.
  if (settings.text.isEmpty()) return;
  // From here the import goes ahead. The old history is dropped first, and again afterwards, so no
  // undo step reaches back across the import.
  project->ClearUndo();
  {
    // The inner block ends the progress dialog and then the busy state, in reverse order of
    // construction, before the history is restarted below.
    LongCommand busy(frame_);
    ImportProgressDialog progress(frame_.dialogParent());
    ImportText(*project, frame_.defaultAttributes(), settings, &progress);
  }
  // The history starts again from the pages as imported, so undo has a record holding them.
  project->ClearUndo();
}

void FrameDialogCommands::importPresentation() {
  CProjectManager* project = frame_.GetActiveProject();
  if (!project) return;
  // Both the file chooser and the exporter can be replaced from outside; when a function is empty,
  // the Qt dialog and the LibreOffice exporter are used.
  const QString path = choosePresentation ? choosePresentation(frame_.dialogParent()) : choosePresentationWithQtDialog(frame_.dialogParent());
  // Cancel gives an empty path. A folder or a file that has since gone is also turned away here,
  // before the history is cleared.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  std::unique_ptr<IPresentationExporter> exporter = makeExporter ? makeExporter() : makeLibreOfficeExporter();
  project->ClearUndo();
  {
    // Scoped as in importText: progress and busy state are gone before the second ClearUndo.
    LongCommand busy(frame_);
    ImportProgressDialog progress(frame_.dialogParent());
    ImportPowerPoint(*project, path, true, *exporter, &progress);
  }
  project->ClearUndo();
}

void FrameDialogCommands::find() {
  CProjectManager* project = frame_.GetActiveProject();
  if (!project) return;
  // The search starts from a page at rest: no edit open, nothing selected.
  if (CPageManager* page = frame_.GetCurrentPage()) {
    page->StopEditing();
    page->ClearSelection();
  }
  CDlgFind dialog(frame_.dialogParent());
  // The dialog does not get the project itself but a find target made from it, which must be set
  // before the dialog runs.
  dialog.setTarget(makeProjectFindTarget(*project));
  runModal(dialog);
}

void FrameDialogCommands::moveToPage() {
  CProjectManager* project = frame_.GetActiveProject();
  if (!project) return;
  const int32_t current = project->currentIndex();
  CDlgJump dialog(current, project->pageCount(), frame_.dialogParent());
  if (runModal(dialog) != QDialog::Accepted) return;
  const int32_t index = dialog.chosenIndex();
  // Choosing the page already shown does nothing, and a negative index counts as no choice. With
  // page 3 current, a chosen 3 is skipped while 5 runs the select command.
  if (index >= 0 && index != current) project->ExecuteCommand(index, kCmdSelectPageRefresh);
}

}  // namespace orvella

namespace orvella {

void FrameDialogCommands::insertTimer() {
  CPageManager* page = frame_.GetCurrentPage();
  if (!page) return;
  // An open edit is ended before the dialog appears, so the timer is inserted into a page at rest.
  page->StopEditing();
  CDlgPropTC dialog(frame_.dialogParent());
  // No timer exists yet, so there is no record to show; timerProperties passes a zeroed one
  // instead.
  dialog.setRecord(nullptr);
  if (runModal(dialog) != QDialog::Accepted) return;
  const stTimerClock settings = dialog.record();
  // The page receives a pointer to this local record, which is valid only for the length of the
  // call.
  page->ExecuteCommand(&settings, kCmdInsertTimer);
}

void FrameDialogCommands::timerProperties() {
  // Shown on zeroed settings; a timer's settings are fixed when it is inserted, so nothing the
  // dialog returns is kept.
  CDlgPropTC dialog(frame_.dialogParent());
  const stTimerClock zeroed{};
  dialog.setRecord(&zeroed);
  runModal(dialog);
}

void FrameDialogCommands::animationProperties() {
  CPageManager* page = frame_.GetCurrentPage();
  if (!page || !page->IsSingleAnimationSelected()) return;
  // front() needs a selection that is not empty, which the single-animation test above provides.
  // The cast then checks the object's real type before its settings are read.
  auto* animation = dynamic_cast<CLMXObjectAni*>(page->selection().front());
  if (!animation) return;
  // The dialog works on a copy. Cancel therefore leaves the animation as it was, and OK writes the
  // whole copy back.
  stAniSettings settings = animation->settings();
  CDlgPropAni dialog(frame_.dialogParent());
  dialog.setRecord(&settings);
  if (runModal(dialog) != QDialog::Accepted) return;
  animation->setSettings(settings);
  // The settings were changed on the object directly and not through a page command, so the page
  // is marked modified here.
  page->SetModified(true);
}

// Works on the page from GetCurrentIndexPage, not the one from GetCurrentPage that the timer and
// animation dialogs use. onUpdate enables the command by the same call.
void FrameDialogCommands::blinkProperties() {
  CPageManager* page = frame_.GetCurrentIndexPage();
  if (!page) return;
  CDlgBlink dialog(frame_.dialogParent());
  dialog.setRecord(page->blink());
  if (runModal(dialog) != QDialog::Accepted) return;
  // The result goes through the page's effect command instead of being written into the page's
  // blink record here.
  page->ApplyEffectCommand(dialog.record(), kCmdPageBlink);
}

// The same steps as blinkProperties, with the typing record and its own command id.
void FrameDialogCommands::typingProperties() {
  CPageManager* page = frame_.GetCurrentIndexPage();
  if (!page) return;
  CDlgTyping dialog(frame_.dialogParent());
  dialog.setRecord(page->typing());
  if (runModal(dialog) != QDialog::Accepted) return;
  page->ApplyEffectCommand(dialog.record(), kCmdPageTyping);
}

}  // namespace orvella
