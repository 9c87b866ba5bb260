#pragma once

#include <QString>
#include <QTextStream>

#include "app/startup_hooks.h"
#include "records/attribute_records.h"
#include "records/environment.h"

class CLumatixApp;

namespace orvella {

// Start-up without a main window: the frame's settings step runs (the environment and default
// attribute blocks are loaded, so a first start leaves both files), projects are checked and
// listed as open, and every step reports what it set up.
class HeadlessStartup : public StartupHooks {
 public:
  HeadlessStartup(CLumatixApp& app, QTextStream& out) : app_(app), out_(out) {}

  bool openBoard(int* boardType) override;
  bool addDocumentTemplate() override { return true; }
  bool createMainFrame() override;
  bool openDocument(const QString& projectFile) override;
  bool activeProjectFormat(int*) override { return false; }
  void showMainWindow() override {}
  void createPlayEngine() override {}
  bool activeDocumentRecovered() override { return false; }
  void focusMainWindow() override {}

  const stEnvironment& environment() const { return env_; }
  const stAttribute& defaultAttribute() const { return attr_; }

 private:
  CLumatixApp& app_;
  QTextStream& out_;
  stEnvironment env_{};
  stAttribute attr_;
};

}  // namespace orvella
