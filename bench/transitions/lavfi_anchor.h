// libavfilter run in-process as the anchor of the transition benchmarks: its xfade filter
// between two pictures, or its scroll filter over one, a frame per call. The pictures are
// converted to planar gbrap (xfade takes planar formats only) once, when the graph is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace orvella::bench {

class LavfiAnchor {
 public:
  // From `from` to `to` (width x height BGRA pixels) with one of xfade's transitions.
  static std::unique_ptr<LavfiAnchor> xfade(const std::string& transition, const uint8_t* from,
                                            const uint8_t* to, int width, int height);
  // `picture` scrolled up by `rowsPerFrame` rows a frame.
  static std::unique_ptr<LavfiAnchor> scroll(int rowsPerFrame, const uint8_t* picture, int width,
                                             int height);
  ~LavfiAnchor();

  // Feeds the next input frame(s) and takes the output frame. False when the graph failed.
  bool frame();
  // xfade lasts at most 60 s: after this many frames make a new anchor.
  static constexpr int64_t kFramesPerGraph = 1700;
  bool exhausted() const;
  // The plane sizes add up to this many bytes per output frame.
  int64_t frameBytes() const;
  const std::string& error() const { return error_; }

  struct Graph;  // libavfilter's objects, kept out of this header

 private:
  explicit LavfiAnchor(std::unique_ptr<Graph> graph);
  std::unique_ptr<Graph> graph_;
  std::string error_;
};

}  // namespace orvella::bench
