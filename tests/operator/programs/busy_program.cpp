// The program as main() runs it, whose window thread stops answering once a text is typed on the
// first page: it writes "busy" on stdout and never comes back to its event loop, as a program
// stuck in a long job does. A session signal then reaches only the watchdog.

#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QTest>

#include "app/editor_view.h"
#include "app/gui_startup.h"
#include "app/main_frame.h"
#include "app/program.h"
#include "objects/text_object.h"
#include "pixel/pixel.h"
#include "platform/file_size_signal.h"
#include "platform/prompter.h"
#include "playout/output_sinks.h"
#include "project/document.h"

using namespace orvella;

namespace {

// Types `text` into a new text in the middle of the shown page; false when it did not take.
bool typeText(CMainFrame& frame, const char* text) {
  if (!QTest::qWaitForWindowExposed(&frame)) return false;
  CLumatixView* view = frame.documents().GetActiveView();
  if (!view) return false;
  view->setFocus();
  const RectI r = view->pageRect();
  QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, QPoint((r.l + r.r) / 2, (r.t + r.b) / 2));
  if (!CLMXObjectText::editingObject()) return false;
  QTest::keyClicks(view, text);
  QTest::keyClick(view, Qt::Key_Escape);
  return frame.GetActiveProject()->IsModified();
}

}  // namespace

int main(int argc, char** argv) {
  SelectCpuVariant();
  ignoreFileSizeSignal();
  const GstreamerWarmUp gstreamer;
  // The text to type is ours, not a project to open: the program sees no arguments.
  const char* text = argc > 1 ? argv[1] : "Typed";
  int programArgc = 1;
  QApplication qapp(programArgc, argv);
  HeadlessPrompter answers;
  ProgramOptions options;
  options.prompter = &answers;
  OutputSettings output;
  output.preview = false;
  options.board.output = output;
  options.afterStartup = [text](GuiStartup& hooks) {
    if (!typeText(*hooks.frame(), text)) {
      std::fputs("busy_program: the text did not take\n", stderr);
      hooks.frame()->close();
      return;
    }
    std::fputs("busy\n", stdout);
    std::fflush(stdout);
    for (;;) ::pause();
  };
  return runProgram(qapp, options);
}
