/*
 * Makes frames on demand in a single buffer and records each one submitted. tick and drive wait
 * for a thread to block on the source's frame clock, then ask the source for one frame;
 * submitFrame sums and records whatever the acquireFrame buffer then holds. Without a start, or
 * after stop, there is no source and no frame is made.
 */
#include "playout/manual_sink.h"

#include <thread>

namespace orvella {

uint64_t frameChecksum(const uint32_t* pixels, size_t count) {
  // FNV-1a over the 32-bit words, then a final mix so nearby frames spread.
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < count; ++i) h = (h ^ pixels[i]) * 0x100000001B3ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

ManualSink::ManualSink(ManualSinkOptions options) : options_(options) {}

bool ManualSink::start(const VideoMode& mode, const stBoardConfig&, FrameSource& source, std::string*) {
  source_ = &source;
  width_ = mode.width;
  height_ = mode.height;
  last_.assign(static_cast<size_t>(width_) * height_, 0);
  return true;
}

// The recorded frames and the last picture stay readable after this.
void ManualSink::stop() { source_ = nullptr; }

uint32_t* ManualSink::acquireFrame() { return last_.data(); }

bool ManualSink::submitFrame(const FrameInfo& info) {
  ManualFrame& f = frames_.emplace_back();
  f.info = info;
  f.checksum = frameChecksum(last_.data(), last_.size());
  if (options_.keepPixels) f.pixels = last_;
  return true;
}

bool ManualSink::makeFrame() { return source_ && source_->produceFrame(); }

bool ManualSink::tick() {
  if (!source_ || !source_->frameClock().waitForWaiter(options_.patience, never_)) return false;
  return makeFrame();
}

int ManualSink::drive(const std::function<void()>& body) {
  std::atomic<bool> done{false};
  FrameSource* source = source_;
  std::thread worker([&] {
    body();
    done.store(true);
    // Set after done, so a wait this wakes finds the flag already true.
    if (source) source->frameClock().poke();
  });
  int made = 0;
  while (source && source->frameClock().waitForWaiter(options_.patience, done) && makeFrame()) ++made;
  // Also reached when patience runs out; it then blocks until the body returns.
  worker.join();
  return made;
}

}  // namespace orvella
