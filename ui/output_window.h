#pragma once

// The software output on the desktop: the program's own top-level window, showing every frame
// that reaches air scaled to the window, its key over black, as a projector or a confidence
// monitor shows it. A screen is progressive: an interlaced output is shown field by field at
// field rate, each field spread over the whole picture, so moving text is never combed. The output's streaming thread hands frames over through a mailbox and never
// waits; the window picks up the latest one on its own thread, so a slow window drops frames.
// A double click toggles full screen on the screen the window is on; where it is and how, the
// window reports to whoever remembers it.

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "playout/frame_consumer.h"
#include "playout/frame_mailbox.h"
#include "ui/output_window_place.h"

class QScreen;

namespace orvella {

class OutputWindow : public QWidget, public FrameConsumer {
 public:
  OutputWindow();
  ~OutputWindow() override;

  // FrameConsumer: the output's threads.
  void outputStarted(const VideoMode& mode) override;
  void consumeFrame(const ArrivedFrame& frame) override;
  void outputStopped() override;

  // Shows the window where chooseOutputWindowOpening puts it beside the main window (shown
  // already), when the output feeds it; otherwise nothing.
  void showFed(const OutputWindowPlace& place, QWidget* mainWindow = nullptr);
  void setPlaceHandler(std::function<void(const OutputWindowPlace&)> handler) { onPlace_ = std::move(handler); }
  OutputWindowPlace place() const;
  void toggleFullScreen();

  // Picks up the latest frame now (the window's timer does it too); true when one was new. An
  // interlaced frame shows its first field in time.
  bool takeLatestFrame();
  // Shows the second field of the interlaced frame on show (the window's timer does it half a
  // frame after the frame reached air); false when there is none to show.
  bool showSecondField();
  // The picture on show, at the output's size: the frame, or the field on show.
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
  // The picture at the output's size, in its shape on a screen.
  QSize pictureSize() const;
  // The pixels on show; under the size lock.
  const uint32_t* picture() const;
  void showField(int parity);
  void reportPlace();

  // Guards the slots' sizes: the start resizes them, the window reads them. Never per frame on
  // the output's side.
  mutable std::mutex sizeMutex_;
  FrameMailbox mailbox_;
  // Interlaced outputs: the rows of the field shown first in time (-1: progressive), half the
  // frame period, the field on show spread over a frame, and whether it is the second.
  int firstField_ = -1;
  std::chrono::nanoseconds fieldPeriod_{0};
  std::vector<uint32_t> field_;
  bool secondShown_ = false;
  std::atomic<bool> fed_{false};
  std::atomic<bool> shownOnScreen_{false};
  QTimer poll_;
  QTimer secondField_;
  int64_t shown_ = 0;
  bool watchingScreen_ = false;
  QRect normal_;  // where the window was before it filled its screen
  std::function<void(const OutputWindowPlace&)> onPlace_;
};

}  // namespace orvella
