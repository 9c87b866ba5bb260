#pragma once

// The main frame's dialog commands: Options, Import Text File, Import PowerPoint File, Find, Move
// to Page, About, and the property dialogs of Insert Timer/Counter, Animation Properties, Blink and
// Typing. One link of the command
// chain, after the frame, so the view's own handlers come first.

#include <functional>
#include <memory>

#include <QString>

#include "app/command_router.h"
#include "records/environment.h"

class ShellFrame;
class QDialog;
class QWidget;

namespace orvella {

class IPresentationExporter;

// What OK of the options sheet changed in the block, field group by field group.
struct OptionsApplied {
  bool editingTaken = false;    // the editing page's block was copied in
  bool editingRefused = false;  // image background without a file: message 7115
  bool periodChanged = false;   // timer 1 restarts
  bool languageChanged = false; // message 7131
};

// Takes the pages' blocks into `env`: the editing page's whole block when it differs and its
// image check passes, then the program page's four fields that differ.
OptionsApplied applyOptions(stEnvironment* env, const stEnvironment& editing,
                            const stEnvironment& program,
                            const std::function<bool(const QString&)>& fileExists);

class FrameDialogCommands : public CommandTarget {
 public:
  explicit FrameDialogCommands(ShellFrame& frame);
  Action action(int id) override;
  bool onUpdate(int id, CommandState* state) override;

  // Runs a dialog modally; tests answer it instead. The result is QDialog's.
  std::function<int(QDialog&)> runModal;
  // The presentation to import, chosen by the operator; empty on Cancel.
  std::function<QString(QWidget*)> choosePresentation;
  std::function<std::unique_ptr<IPresentationExporter>()> makeExporter;

 private:
  void options();
  void about();
  void importText();
  void importPresentation();
  void find();
  void moveToPage();
  void insertTimer();
  void animationProperties();
  void timerProperties();
  void blinkProperties();
  void typingProperties();

  ShellFrame& frame_;
};

}  // namespace orvella
