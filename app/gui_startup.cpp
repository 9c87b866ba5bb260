#include "app/gui_startup.h"

#include <QApplication>
#include <QEvent>
#include <QFont>

#include "app/application.h"
#include "app/main_frame.h"
#include "app/editor_view.h"
#include "app/interface_font.h"
#include "ui/board_config_dialog.h"
#include "platform/startup_timeline.h"
#include "platform/strings.h"
#include "playout/transition_names.h"
#include "project/document.h"
#include "worship/db_setup.h"

namespace orvella {

GuiStartup::GuiStartup(CLumatixApp& app, BoardSetup boardSetup)
    : app_(app), boardSetup_(std::move(boardSetup)) {}

GuiStartup::~GuiStartup() { shutDown(); }

void GuiStartup::shutDown() {
  if (databases_.joinable()) databases_.join();
  frame_.reset();
  app_.SetBoard(nullptr, 0);
  if (board_) board_->Close();
  // A playout thread left running may still feed the window: it stays then, as the canvas does.
  const bool left = board_ && board_->GetPlayoutDevice()->playoutThreadLeft();
  board_.reset();
  if (left && outputWindow_) outputWindow_.release()->hide();
  outputWindow_.reset();
}

bool GuiStartup::openBoard(int* boardType) {
  // The transition names follow the language start-up has just chosen.
  selectTransitionNames(app_.m_nLanguage);
  // The splash goes up at once, in the interface's font; the board's opening takes a while.
  QApplication::setFont(interfaceFont(app_.m_nLanguage, QApplication::font()));
  splash_ = showStartupSplash(nullptr);
  // The folders are set up by now; building a missing database takes longest at a first start.
  databases_ = std::thread([folder = worshipDbFolder()] { prepareWorshipDatabases(folder); });
  // The board hands the window to the software output when the setting asks for it.
  if (!boardSetup_.software.window) {
    outputWindow_ = std::make_unique<OutputWindow>();
    boardSetup_.software.window = outputWindow_.get();
  }
  board_ = std::make_unique<IF_HDExtreme>(std::move(boardSetup_));
  markStartup("board open");
  if (!board_->IsOpen()) {
    board_.reset();
    *boardType = 0;
    return false;
  }
  board_->setConfigureHandler([](IF_HDExtreme& board) { return configureBoard(board, mainFrame()); });
  *boardType = board_->GetBoardType();
  app_.SetBoard(this, *boardType);
  return true;
}

QSize GuiStartup::frameSize(int formatIndex) const {
  BoardSize size;
  board_->GetOutputSize(&size, formatIndex);
  return QSize(size.cx, size.cy);
}

void GuiStartup::scaleFactors(int formatIndex, float* first, float* second) const {
  board_->GetPixelAspect(first, second, formatIndex);
}

namespace {

// Marks the main frame's first paint on the start-up timeline, then goes.
class FirstPaintMark : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      markStartup("main frame painted");
      deleteLater();
    }
    return false;
  }
};

}  // namespace

bool GuiStartup::createMainFrame() {
  if (databases_.joinable()) databases_.join();
  frame_ = std::make_unique<CMainFrame>(app_, board_.get());
  frame_->adoptSplash(splash_);
  frame_->documents().setStartupHooks(this);
  frame_->installEventFilter(new FirstPaintMark(frame_.get()));
  return frame_->Create();
}

bool GuiStartup::openDocument(const QString& projectFile, bool* declined) {
  *declined = false;
  return frame_ && frame_->documents().OpenDocument(projectFile, declined);
}

bool GuiStartup::activeProjectFormat(int* format) {
  CProjectManager* project = frame_ ? frame_->GetActiveProject() : nullptr;
  if (!project) return false;
  *format = project->formatIndex();
  return true;
}

void GuiStartup::showMainWindow() {
  if (frame_) frame_->showMaximized();
  // Then the output window, beside the main window or above it as a confidence monitor.
  if (outputWindow_ && board_) {
    OutputSettings& settings = board_->outputSettings();
    outputWindow_->setPlaceHandler([&settings](const OutputWindowPlace& place) {
      settings.windowScreen = place.screen.toStdString();
      settings.windowFullScreen = place.fullScreen;
    });
    outputWindow_->showFed({QString::fromStdString(settings.windowScreen), settings.windowFullScreen}, frame_.get());
  }
}

void GuiStartup::createPlayEngine() {
  if (frame_) frame_->playMode().CreatePlayEngine();
}

bool GuiStartup::activeDocumentRecovered() {
  CLumatixDoc* doc = frame_ ? frame_->documents().GetActiveDoc() : nullptr;
  return doc && doc->IsRecovered();
}

void GuiStartup::focusMainWindow() {
  if (!frame_) return;
  // The first layout waited for the end of start-up.
  if (CLumatixView* view = frame_->documents().GetActiveView()) view->relayout();
  frame_->activateWindow();
  if (CLumatixView* view = frame_->documents().GetActiveView()) view->setFocus();
}

}  // namespace orvella
