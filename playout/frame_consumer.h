#pragma once

// What watches the software output beside its appsink: the program's output window implements
// it. The output calls it from its own threads, so nothing here may block or allocate per frame.

#include <chrono>
#include <cstdint>

#include "playout/output_clock.h"
#include "playout/video_mode.h"

namespace orvella {

// A frame as it reaches the software output's appsink. The pixels are valid during the callback only.
struct ArrivedFrame {
  int64_t index = 0;                 // frames made since the output started
  std::chrono::nanoseconds pts{0};
  OutputClock::Duration due{0};      // the start of its slot on the output clock
  OutputClock::Duration arrival{0};  // when the appsink handed it on, on the same clock
  const uint32_t* pixels = nullptr;  // top-down, rows of `width` premultiplied pixels, key applied
  int width = 0;
  int height = 0;
};

class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  // The output has started in this mode (its frame size, rate and fields); no frame is being
  // handed on.
  virtual void outputStarted(const VideoMode& mode) = 0;
  // Every frame that reaches air, on the output's streaming thread. Must return at once.
  virtual void consumeFrame(const ArrivedFrame& frame) = 0;
  // No frame follows until the next start.
  virtual void outputStopped() = 0;
};

}  // namespace orvella
