#pragma once

// The two outputs on GStreamer, as the board makes them: the DeckLink device (found through
// GStreamer's DeckLink provider) and the software output with its frame callback and window.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "playout/frame_consumer.h"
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

struct SoftwareSinkOptions {
  // Called on GStreamer's streaming thread for every frame that reaches the appsink.
  std::function<void(const ArrivedFrame&)> onFrame;
  // Frames are held until their slots, and arrival times read, on this clock; null: the steady
  // clock. Give it the output's clock.
  std::shared_ptr<OutputClock> clock;
  // The window that shows the output, fed every frame; null: none. Not owned: it outlives the
  // output.
  FrameConsumer* window = nullptr;
};

std::shared_ptr<FrameSink> makeSoftwareSink(SoftwareSinkOptions options);

// GStreamer's initialisation, which at a first start scans every plugin into a fresh registry,
// started on a thread of its own so that it runs while the window system and the settings come
// up; the outputs wait for it as they wait for any initialisation. Made once, early in main.
class GstreamerWarmUp {
 public:
  GstreamerWarmUp();
  ~GstreamerWarmUp();  // joins: the thread never outlives main
  GstreamerWarmUp(const GstreamerWarmUp&) = delete;
  GstreamerWarmUp& operator=(const GstreamerWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace orvella
