#include <QApplication>

#include "app/program.h"
#include "pixel/pixel.h"
#include "platform/file_size_signal.h"
#include "platform/startup_timeline.h"
#include "playout/output_sinks.h"

int main(int argc, char** argv) {
  orvella::markStartup("main");
  // The pixel variant is chosen before anything can draw or start a thread.
  SelectCpuVariant();
  orvella::ignoreFileSizeSignal();
  const orvella::GstreamerWarmUp gstreamer;
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("Orvella-HD");
  QApplication::setOrganizationName("Halvik");
  return orvella::runProgram(qapp);
}
