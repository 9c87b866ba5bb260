#pragma once

// Where the playout's frames go: the DeckLink device, the software output or the manual sink
// of the tests, behind one small interface. Plain C++.

#include <chrono>
#include <cstdint>
#include <string>

#include "playout/board_config.h"
#include "playout/frame_signal.h"
#include "playout/output_clock.h"
#include "playout/video_mode.h"

namespace orvella {

enum class OutputKind { None, DeckLink, Software, Manual };

// What one frame was made from.
struct FrameInfo {
  int64_t index = 0;                 // frames made since the output started
  std::chrono::nanoseconds pts{0};   // its place in the output's time line (the slot's start)
  OutputClock::Duration due{0};      // when its slot starts on the output clock
  int32_t originX = 0;               // the window origin it was cut at
  int32_t originY = 0;
  unsigned keyLevel = 255;           // applied to its pixels
  bool fullFrame = false;
  // Top-down rows of this parity came from the field buffer, the others from the canvas; -1 when
  // the whole frame came from the canvas.
  int fieldParity = -1;
};

// The playout's side as a sink that is driven from outside sees it.
class FrameSource {
 public:
  virtual ~FrameSource();
  // Makes one frame: the window into the sink's next frame buffer, the key level, the hand-over,
  // then one set of the frame clock. False when the sink refused the frame.
  virtual bool produceFrame() = 0;
  virtual FrameSignal& frameClock() = 0;
};

enum class Pacing {
  // The playout thread hands each frame on cutLead() ahead of FrameInfo::due, then sets the
  // frame clock; the sink lets the frame reach air at its due time, no earlier.
  OutputClock,
  Sink,         // submitFrame() itself waits for the device's clock
  Driven,       // no playout thread: frames are made when the sink asks (tests)
};

// How far ahead of its slot a frame on the output clock is cut: a quarter of a frame, some
// times what cutting a 1080 frame and a late wake-up take, so neither shifts a frame on air.
// Every part of it is a part of each take's way to air.
inline std::chrono::nanoseconds cutLead(std::chrono::nanoseconds period) { return period / 4; }

class FrameSink {
 public:
  virtual ~FrameSink();
  virtual OutputKind kind() const = 0;
  virtual Pacing pacing() const = 0;
  // Sets the output up for the mode and the record (keying, audio) and starts it. False, with
  // the reason, when it cannot run; nothing is left running then.
  virtual bool start(const VideoMode& mode, const stBoardConfig& config, FrameSource& source,
                     std::string* error) = 0;
  // Before the playout thread is stopped: releases a submit that waits for the device; later
  // submits fail at once.
  virtual void interrupt() {}
  virtual void stop() = 0;
  // The next frame's memory: width x height pixels, top-down, rows of width pixels. Null when
  // none is free this round (the frame is skipped).
  virtual uint32_t* acquireFrame() = 0;
  // Hands the acquired frame on. False when the output has failed.
  virtual bool submitFrame(const FrameInfo& info) = 0;
  // How long a wait for the next frame may take before the output counts as failed: about four
  // frames.
  virtual std::chrono::nanoseconds syncTimeout(const VideoMode& mode) const { return 4 * mode.framePeriod(); }
};

}  // namespace orvella
