#include <QCoreApplication>
#include <QTextStream>

#include "app/application.h"
#include "app/headless_startup.h"
#include "pixel/pixel.h"

int main(int argc, char** argv) {
  // The pixel variant is chosen before anything can draw or start a thread.
  SelectCpuVariant();
  QCoreApplication qapp(argc, argv);
  QCoreApplication::setApplicationName("Orvella-HD");
  QTextStream out(stdout);

  CLumatixApp app;
  orvella::HeadlessStartup hooks(app, out);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  if (!app.InitInstance(hooks, args)) {
    out << "Orvella-HD is already running.\n";
    return 0;
  }
  out << "language: " << Qt::hex << Qt::showbase << app.m_nLanguage << Qt::dec << "\n"
      << "start-up finished; the main window is not built yet, so the program ends here.\n";
  out.flush();
  return app.ExitInstance();
}
