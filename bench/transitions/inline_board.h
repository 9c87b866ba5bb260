// A board whose output makes each frame inside the effect's own wait for it: a transition, the
// frame assembly and the software key all run on the calling thread, one frame after another,
// as fast as they go. For the transition benchmark and the frame writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "playout/frame_sink.h"
#include "playout/hd_extreme.h"

namespace orvella::bench {

class InlineSink : public FrameSink {
 public:
  // Called with every frame made (top-down, the mode's size), its key level applied.
  std::function<void(const FrameInfo&, const uint32_t*)> onFrame;

  OutputKind kind() const override { return OutputKind::Manual; }
  Pacing pacing() const override { return Pacing::Driven; }
  bool start(const VideoMode& mode, const stBoardConfig&, FrameSource& source, std::string*) override;
  void stop() override { source_ = nullptr; }
  uint32_t* acquireFrame() override { return frame_.data(); }
  bool submitFrame(const FrameInfo& info) override;

  // Makes one frame now.
  bool produce() { return source_ && source_->produceFrame(); }

 private:
  FrameSource* source_ = nullptr;
  std::vector<uint32_t> frame_;
};

class InlineBoard : public IF_HDExtreme {
 public:
  InlineBoard(const char* mode, std::shared_ptr<InlineSink> sink);

  void WaitVSync() override {
    sink_->produce();
    IF_HDExtreme::WaitVSync();  // takes the frame clock the frame just set
  }

 private:
  std::shared_ptr<InlineSink> sink_;
};

// Clears the upper halves of the vector registers. Painting the pages with Qt (and libavfilter)
// leaves them dirty, and on this machine the SSE2 loops of the frame path then run about four
// times slower until the next vzeroupper; the playout thread, which only runs those loops, starts
// clean. Call after setting a stage up, before timing it.
inline void cleanVectorState() {
  if (__builtin_cpu_supports("avx")) asm volatile("vzeroupper");
}

// Two opaque pages of width x height pixels to go from and to: soft gradients with bars and
// discs, different in colour and layout so every pattern shows.
std::vector<uint32_t> testPage(int width, int height, int which);

}  // namespace orvella::bench
