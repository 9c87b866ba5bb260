#pragma once

// Start-up with windows: the output board (the software output, with its window, when no device
// is found), the main frame with its project tabs, the projects opened in them and the play engine.

#include <memory>
#include <thread>

#include <QPointer>

#include "app/splash_screen.h"
#include "app/startup_hooks.h"
#include "playout/hd_extreme.h"
#include "ui/output_window.h"

class CLumatixApp;
class CMainFrame;

namespace orvella {

class GuiStartup : public StartupHooks, public BoardFormats {
 public:
  // `boardSetup` is handed to the board (tests catch the output's frames through it).
  GuiStartup(CLumatixApp& app, BoardSetup boardSetup = {});
  ~GuiStartup() override;

  bool openBoard(int* boardType) override;
  bool addDocumentTemplate() override { return true; }
  bool createMainFrame() override;
  bool openDocument(const QString& projectFile, bool* declined) override;
  bool activeProjectFormat(int* format) override;
  void showMainWindow() override;
  void createPlayEngine() override;
  bool activeDocumentRecovered() override;
  void focusMainWindow() override;

  // BoardFormats.
  QSize frameSize(int formatIndex) const override;
  void scaleFactors(int formatIndex, float* first, float* second) const override;

  CMainFrame* frame() const { return frame_.get(); }
  IF_HDExtreme* board() const { return board_.get(); }
  // The software output's window; shown only while that output feeds it.
  OutputWindow* outputWindow() const { return outputWindow_.get(); }
  // Deletes the frame, then the board (which writes "board.ini"), then the output window, in
  // that order.
  void shutDown();

 private:
  CLumatixApp& app_;
  BoardSetup boardSetup_;
  std::unique_ptr<OutputWindow> outputWindow_;  // outlives the board, whose output feeds it
  std::unique_ptr<IF_HDExtreme> board_;
  std::unique_ptr<CMainFrame> frame_;
  // Builds the worship databases a first start lacks while the board opens; joined before the
  // main frame opens them.
  std::thread databases_;
  QPointer<CSplashScreenEx> splash_;  // shown before the board opens, taken down by the frame
};

}  // namespace orvella
