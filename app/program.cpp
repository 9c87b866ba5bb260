#include "app/program.h"

#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "app/child_frame.h"
#include "app/gui_startup.h"
#include "app/key_router.h"
#include "app/main_frame.h"
#include "app/message_bus.h"
#include "app/session_signals.h"
#include "app/widget_prompter.h"
#include "platform/main_frame_mode.h"
#include "playout/play_engine.h"
#include "project/document.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

// The questions a close asks when the session ends and nobody is there to answer: the projects
// are saved (Yes to "Save the changes?"), a save that failed is not tried again (nothing would
// change before the next try), everything else is taken as read. The texts go to stderr.
class SessionEndPrompter : public HeadlessPrompter {
 public:
  int message(const QString& text, MessageKind kind, Buttons buttons, int stringId) override {
    HeadlessPrompter::message(text, kind, Buttons::Ok, stringId);
    if (stringId == kMsgCopyFailed) saveFailed_ = true;
    if (buttons == Buttons::YesNo) return stringId == kMsgSaveChanges ? kReplyYes : kReplyNo;
    return kReplyOk;
  }
  // A project could not be saved: its working copy stays for the next start.
  bool saveFailed() const { return saveFailed_; }

 private:
  bool saveFailed_ = false;
};

// The end of a session from outside, as the operator's Exit: a dialog or menu that is open goes
// first (cancelled, and the close waits for its loop to unwind), an import is stopped as its
// Cancel does (the close waits for it to return: it is still adding pages to the project), a
// running output is stopped, then the main window closes, saving the projects, and the event
// loop ends.
void endSession(GuiStartup& hooks, SessionEndPrompter& answers, int round) {
  constexpr int kRounds = 50;
  constexpr int kImportPollMs = 20;
  QWidget* popup = QApplication::activePopupWidget();
  QWidget* modal = QApplication::activeModalWidget();
  const bool importing = hooks.frame() && hooks.frame()->longCommandRunning();
  if (((popup || modal) && round < kRounds) || importing) {
    if (popup)
      popup->close();
    else if (auto* progress = qobject_cast<QProgressDialog*>(modal))
      progress->cancel();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else if (modal)
      modal->close();
    QTimer::singleShot(importing ? kImportPollMs : 0, qApp,
                       [&hooks, &answers, round] { endSession(hooks, answers, round + 1); });
    return;
  }
  setPrompter(&answers);
  if (CMainFrame* frame = hooks.frame()) {
    if (mainFrameMode() == kModeOutput) {
      if (CPlayEngine* engine = frame->playMode().engine()) {
        engine->stopAndClearCue();
        engine->waitUntilIdle(std::chrono::seconds(3));
      }
      exchangeMainFrameMode(kModeOutput, kModePlay);
    }
    frame->close();
  }
  QCoreApplication::quit();
}

// A session signal that the user-interface thread did not take in time: the open projects go
// into their working copies as they are, for the next start to restore, and the process ends.
[[noreturn]] void saveWorkingCopiesAndEnd(GuiStartup& hooks) {
  int unsaved = 0;
  if (CMainFrame* frame = hooks.frame())
    for (CChildFrame* child : frame->documents().children())
      unsaved += child->document()->SaveWorkingCopyWhileBusy() ? 0 : 1;
  std::fprintf(stderr, "orvella: the working copies are saved%s; ending\n", unsaved ? ", but not all" : "");
  std::_Exit(unsaved ? kExitUnsaved : kExitBusy);
}

}  // namespace

int runProgram(QApplication& qapp, ProgramOptions options) {
  // One look on every desktop; a skin file may restyle it.
  QApplication::setStyle("Fusion");
  MessageBus bus;
  WidgetPrompter widgets;
  Prompter* previous = &prompter();
  setPrompter(options.prompter ? options.prompter : &widgets);
  KeyRouter keys;
  qapp.installEventFilter(&keys);

  int code = 0;
  {
    CLumatixApp app;
    GuiStartup hooks(app, std::move(options.board));
    SessionEndPrompter sessionEnd;
    bool ending = false;
    SessionSignals sessionSignals(
        [&](int signal) {
          if (ending) return;
          ending = true;
          std::fprintf(stderr, "orvella: signal %d: closing\n", signal);
          endSession(hooks, sessionEnd, 0);
        },
        [&hooks] { saveWorkingCopiesAndEnd(hooks); });
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(hooks, args)) {
      // A second instance ends at once, silently.
      qapp.removeEventFilter(&keys);
      setPrompter(previous);
      return 0;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    if (options.afterStartup) {
      auto after = std::move(options.afterStartup);
      QTimer::singleShot(0, &qapp, [&hooks, after] { after(hooks); });
    }
    qapp.exec();
    // The frame's destruction stops the engine, then the board writes "board.ini".
    hooks.shutDown();
    code = app.ExitInstance();
    if (code == 0 && sessionEnd.saveFailed()) code = kExitUnsaved;
  }
  qapp.removeEventFilter(&keys);
  setPrompter(previous);
  return code;
}

}  // namespace orvella
