#pragma once

// The software output on the desktop: the program's own top-level window, showing every frame
// that reaches air scaled to the window, its key over black, as a projector or a confidence
// monitor shows it. The output's streaming thread hands frames over through a mailbox and never
// waits; the window picks up the latest one on its own thread, so a slow window drops frames.
// A double click toggles full screen on the screen the window is on; where it is and how, the
// window reports to whoever remembers it.

#include <functional>
#include <mutex>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "playout/frame_consumer.h"
#include "playout/frame_mailbox.h"

class QScreen;

namespace orvella {

struct OutputWindowPlace {
  QString screen;          // the screen's name; empty or unknown: the primary screen
  bool fullScreen = false;
};

class OutputWindow : public QWidget, public FrameConsumer {
 public:
  OutputWindow();
  ~OutputWindow() override;

  // FrameConsumer: the output's threads.
  void outputStarted(int width, int height) override;
  void consumeFrame(const ArrivedFrame& frame) override;
  void outputStopped() override;

  // Shows the window on the place's screen, in its state, when the output feeds it; otherwise
  // nothing. The window opens at the output's size, or smaller to fit the screen.
  void showFed(const OutputWindowPlace& place);
  void setPlaceHandler(std::function<void(const OutputWindowPlace&)> handler) { onPlace_ = std::move(handler); }
  OutputWindowPlace place() const;
  void toggleFullScreen();

  // Picks up the latest frame now (the window's timer does it too); true when one was new.
  bool takeLatestFrame();
  // The frame on show, at the output's size.
  QImage shownFrame() const;
  int64_t framesShown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The frame's place in the window: as large as fits, in the output's picture shape.
  QRect pictureRect() const;
  QSize openingSize(const QScreen* screen) const;
  void reportPlace();

  // Guards the slots' sizes: the start resizes them, the window reads them. Never per frame on
  // the output's side.
  mutable std::mutex sizeMutex_;
  FrameMailbox mailbox_;
  std::atomic<bool> fed_{false};
  std::atomic<bool> shownOnScreen_{false};
  QTimer poll_;
  int64_t shown_ = 0;
  bool watchingScreen_ = false;
  std::function<void(const OutputWindowPlace&)> onPlace_;
};

}  // namespace orvella
