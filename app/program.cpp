#include "app/program.h"

#include <QApplication>
#include <QTimer>

#include "app/application.h"
#include "app/gui_startup.h"
#include "app/key_router.h"
#include "app/main_frame.h"
#include "app/message_bus.h"
#include "app/widget_prompter.h"

namespace orvella {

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
  }
  qapp.removeEventFilter(&keys);
  setPrompter(previous);
  return code;
}

}  // namespace orvella
