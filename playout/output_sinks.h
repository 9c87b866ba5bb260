#pragma once

// The two outputs on GStreamer, as the board makes them: the DeckLink device (found through
// GStreamer's DeckLink provider) and the software output with its frame callback and preview.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playout/frame_sink.h"
#include "playout/output_clock.h"

namespace orvella {

struct DeckLinkDevice {
  std::u16string name;   // as the device list shows it
  int deviceNumber = 0;  // the DeckLink sinks' "device-number"
};

// The DeckLink output devices in the provider's order; none when the plugin or the vendor's
// runtime library is missing.
std::vector<DeckLinkDevice> findDeckLinkDevices();

std::shared_ptr<FrameSink> makeDeckLinkSink(DeckLinkDevice device);

// A frame as it reaches the software output's appsink. The pixels are valid during the callback only.
struct ArrivedFrame {
  int64_t index = 0;                 // frames made since the output started
  std::chrono::nanoseconds pts{0};
  OutputClock::Duration due{0};      // the start of its slot on the output clock
  OutputClock::Duration arrival{0};  // when the appsink handed it on, on the same clock
  const uint32_t* pixels = nullptr;  // top-down, rows of `width` pixels
  int width = 0;
  int height = 0;
};

struct SoftwareSinkOptions {
  // Called on GStreamer's streaming thread for every frame that reaches the appsink.
  std::function<void(const ArrivedFrame&)> onFrame;
  // Frames are held until their slots, and arrival times read, on this clock; null: the steady
  // clock. Give it the output's clock.
  std::shared_ptr<OutputClock> clock;
  // A window showing the output with its key over a checkerboard.
  bool preview = false;
  std::string previewSink = "autovideosink";  // the window's element; tests pass "fakesink"
};

std::shared_ptr<FrameSink> makeSoftwareSink(SoftwareSinkOptions options);

// True when a window can be shown (an X or Wayland display is set).
bool displayAvailable();

}  // namespace orvella
