#pragma once

// The output for tests: no thread and no device. Each frame is made when the test asks for it,
// once an effect is blocked on the frame clock, so a transition runs frame by frame whatever the
// machine's speed; every frame that would reach air is kept (its checksum and what it was made
// from, and its pixels when asked). Plain C++.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "playout/frame_sink.h"

namespace orvella {

// A 64-bit checksum of a frame's pixels (not a CRC; equal frames give equal sums).
uint64_t frameChecksum(const uint32_t* pixels, size_t count);

struct ManualFrame {
  FrameInfo info;
  uint64_t checksum = 0;
  std::vector<uint32_t> pixels;  // empty unless the sink keeps pixels
};

struct ManualSinkOptions {
  bool keepPixels = false;  // keep every frame's pixels, not only the last frame's
  // How long a tick waits for an effect to block on the frame clock. Only a safety net, so a
  // broken test fails instead of hanging; no result depends on it.
  std::chrono::nanoseconds patience = std::chrono::seconds(30);
  // The output's wait time-out; long, as the test thread drives the frames at its own pace.
  std::chrono::nanoseconds syncTimeout = std::chrono::seconds(30);
};

class ManualSink : public FrameSink {
 public:
  explicit ManualSink(ManualSinkOptions options = {});

  OutputKind kind() const override { return OutputKind::Manual; }
  Pacing pacing() const override { return Pacing::Driven; }
  bool start(const VideoMode& mode, const stBoardConfig& config, FrameSource& source,
             std::string* error) override;
  void stop() override;
  uint32_t* acquireFrame() override;
  bool submitFrame(const FrameInfo& info) override;
  std::chrono::nanoseconds syncTimeout(const VideoMode&) const override { return options_.syncTimeout; }

  // Waits until a thread is blocked on the frame clock, then makes one frame, which releases it.
  // False when none came within the patience or the output is not running.
  bool tick();
  // Runs `body` on a new thread and makes a frame each time it waits on the frame clock, until
  // it returns. Returns the frames made.
  int drive(const std::function<void()>& body);

  // Read from the test's thread between ticks.
  const std::vector<ManualFrame>& frames() const { return frames_; }
  const std::vector<uint32_t>& lastFrame() const { return last_; }
  void clearFrames() { frames_.clear(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool makeFrame();

  ManualSinkOptions options_;
  FrameSource* source_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> last_;
  std::vector<ManualFrame> frames_;
  const std::atomic<bool> never_{false};
};

}  // namespace orvella
