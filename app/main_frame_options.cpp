/*
 * Runs the frame's dialog commands and folds the result of the options sheet into the settings
 * block. action() turns a command id into a closure over one member function, and onUpdate() says
 * for the same ids whether the command is enabled. The handlers show their dialogs through
 * runModal, so replacing that one function answers them without a window. options() passes the two
 * pages' copies of the block to applyOptions(), which reports what changed as flags, and then acts
 * on those flags.
 */
#include "app/main_frame_options.h"

#include <cstring>

#include <QDialog>
#include <QMetaObject>

#include "app/application.h"
#include "app/shell_frame.h"
#include "objects/command_ids.h"
#include "platform/files.h"
#include "platform/main_frame_mode.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "project/project_manager.h"
#include "resources/string_ids.h"
#include "ui/about_dialog.h"
#include "ui/options_edit_page.h"
#include "ui/options_program_page.h"
#include "ui/options_sheet.h"

namespace orvella {

namespace {

// The one background kind for which applyOptions asks that an image file exists.
constexpr int32_t kBackgroundImage = 2;

}  // namespace

OptionsApplied applyOptions(stEnvironment* env, const stEnvironment& editing,
                            const stEnvironment& program,
                            const std::function<bool(const QString&)>& fileExists) {
  OptionsApplied applied;
  // Comparisons below use this snapshot, not *env, because *env may already hold the editing
  // page's block by the time the program page's fields are judged.
  const stEnvironment before = *env;
  // Compares the raw bytes, padding included, so a single differing byte makes the editing page
  // count as changed. An unchanged block skips the image check too: a background file that has
  // since vanished does not bring a refusal by itself.
  if (std::memcmp(&editing, &before, sizeof before) != 0) {
    const int32_t kind = editing.backgroundKind;
    const QString path = backgroundImagePath(editing);
    if (kind == kBackgroundImage && (path.isEmpty() || !fileExists(path))) {
      // Nothing of the editing page is taken, the grid and safety zones included.
      applied.editingRefused = true;
    } else {
      *env = editing;
      // The editing page does not change offsets 0 to 13: the program page's fields follow.
      env->previewOnLeft = before.previewOnLeft;
      env->autoBackup = before.autoBackup;
      env->autoBackupMinutes = before.autoBackupMinutes;
      env->language = before.language;
      applied.editingTaken = true;
    }
  }
  // The program page's fields are taken even when the editing page was refused. Only a field that
  // differs from the snapshot is written: with 10 minutes before and 15 on the page, the block
  // gets 15 and periodChanged is set; with 10 on both, neither happens.
  if (program.previewOnLeft != before.previewOnLeft) env->previewOnLeft = program.previewOnLeft;
  if (program.autoBackup != before.autoBackup) env->autoBackup = program.autoBackup;
  if (program.autoBackupMinutes != before.autoBackupMinutes) {
    env->autoBackupMinutes = program.autoBackupMinutes;
    applied.periodChanged = true;
  }
  if (program.language != before.language) {
    env->language = program.language;
    applied.languageChanged = true;
  }
  return applied;
}

// Only runModal gets a default. The other two functions start empty, and importPresentation tests
// for that.
FrameDialogCommands::FrameDialogCommands(ShellFrame& frame)
    : runModal([](QDialog& dialog) { return dialog.exec(); }), frame_(frame) {}

// Ids not listed give an empty action. A returned action holds this object's pointer, so the
// object must outlive it.
CommandTarget::Action FrameDialogCommands::action(int id) {
  void (FrameDialogCommands::*open)() = nullptr;
  switch (id) {
    case kCmdOptions: open = &FrameDialogCommands::options; break;
    case kCmdAbout: open = &FrameDialogCommands::about; break;
    case kCmdImportText: open = &FrameDialogCommands::importText; break;
    case kCmdImportPresentation: open = &FrameDialogCommands::importPresentation; break;
    case kCmdFind: open = &FrameDialogCommands::find; break;
    case kCmdMoveToPage: open = &FrameDialogCommands::moveToPage; break;
    case kCmdInsertTimer: open = &FrameDialogCommands::insertTimer; break;
    case kCmdAnimationProperties: open = &FrameDialogCommands::animationProperties; break;
    case kCmdTimerProperties: open = &FrameDialogCommands::timerProperties; break;
    case kCmdPageBlink: open = &FrameDialogCommands::blinkProperties; break;
    case kCmdPageTyping: open = &FrameDialogCommands::typingProperties; break;
    default: return {};
  }
  return [this, open] {
    (this->*open)();
    return true;
  };
}

bool FrameDialogCommands::onUpdate(int id, CommandState* state) {
  // True only in edit mode with an active project, which is why the page count below can be read
  // without another null test.
  const bool editing = mainFrameMode() == kModeEdit && frame_.GetActiveProject() != nullptr;
  switch (id) {
    case kCmdOptions:
    case kCmdAbout: state->enabled = true; return true;
    case kCmdImportText:
    case kCmdImportPresentation:
    case kCmdFind: state->enabled = editing; return true;
    case kCmdMoveToPage:
      state->enabled = editing && frame_.GetActiveProject()->pageCount() > 0;
      return true;
    case kCmdInsertTimer: {
      const CPageManager* page = frame_.GetCurrentPage();
      // A timer cannot be inserted on a scroll page.
      state->enabled = editing && page && !page->IsScrollPage();
      return true;
    }
    case kCmdAnimationProperties:
    case kCmdTimerProperties: state->enabled = true; return true;
    case kCmdPageBlink:
    case kCmdPageTyping:
      // Blink and Typing need a page but not edit mode; output mode alone turns them off.
      state->enabled = frame_.GetCurrentIndexPage() != nullptr && mainFrameMode() != kModeOutput;
      return true;
    default: return false;
  }
}

void FrameDialogCommands::options() {
  // A reference to the frame's own block, so what applyOptions writes takes effect in the running
  // program at once.
  stEnvironment& env = frame_.environmentBlock();
  COptionsSheet sheet(env, frame_.dialogParent());
  if (runModal(sheet) != QDialog::Accepted) return;
  const OptionsApplied applied =
      applyOptions(&env, sheet.editPage()->block(), sheet.programPage()->block(), FileExists);
  if (applied.editingRefused) showMessage(kMsgBadBackgroundImage);
  // The background may have changed with the block, so its cached picture is dropped before the
  // redraw; otherwise the page could be drawn from the old one.
  if (applied.editingTaken && mainFrameMode() == kModeEdit) {
    if (CPageManager* page = frame_.GetCurrentPage()) {
      page->FreeBackgroundCache();
      page->Redraw();
    }
  }
  if (applied.periodChanged) frame_.startAutoSaveTimer();
  // Asked last, when the new language is already in the block, so answering No keeps the choice.
  // On Yes the close is queued: it runs from the event loop, after this command has returned and
  // the sheet on its stack is gone.
  if (applied.languageChanged &&
      showMessage(kMsgRestartForLanguage, MessageKind::Question, Buttons::YesNo) == kReplyYes) {
    // Closed through the frame's usual path, which refuses while output runs and writes the
    // settings on the way out.
    QMetaObject::invokeMethod(frame_.dialogParent(), [frame = frame_.dialogParent()] { frame->close(); }, Qt::QueuedConnection);
  }
}

void FrameDialogCommands::about() {
  CAboutDlg dialog(CLumatixApp::AboutCaption(), CLumatixApp::AboutVersionText(), loadString(kStrAboutNotice), frame_.dialogParent());
  runModal(dialog);
}

}  // namespace orvella
