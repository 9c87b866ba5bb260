/*
 * Runs a single libavfilter filter in-process as the yardstick for a transition or a scroll. A
 * factory builds the graph of sources, filter and sink and converts the pictures to planar frames
 * once; each call to frame() then sends those same pictures with the next timestamp and pulls one
 * result. The timestamp also counts the graph's use, and once it reaches the limit the caller is
 * expected to make a new anchor.
 */
#include "bench/transitions/lavfi_anchor.h"

#include <cstdio>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

namespace orvella::bench {

// Owns the graph and the frames. The filter contexts are borrowed pointers that go with the graph.
// The free calls accept null, so a graph abandoned halfway through its making is released by the
// same destructor.
struct LavfiAnchor::Graph {
  AVFilterGraph* graph = nullptr;
  AVFilterContext* sources[2] = {nullptr, nullptr};
  int sourceCount = 0;
  AVFilterContext* sink = nullptr;
  AVFrame* inputs[2] = {nullptr, nullptr};
  AVFrame* output = nullptr;
  int64_t pts = 0;
  int width = 0;
  int height = 0;

  ~Graph() {
    for (AVFrame*& f : inputs) av_frame_free(&f);
    av_frame_free(&output);
    avfilter_graph_free(&graph);
  }
};

namespace {

// BGRA to gbrap: plane 0 green, 1 blue, 2 red, 3 alpha.
AVFrame* planarFrame(const uint8_t* bgra, int width, int height) {
  AVFrame* f = av_frame_alloc();
  if (!f) return nullptr;
  f->format = AV_PIX_FMT_GBRAP;
  f->width = width;
  f->height = height;
  // The format and size have to be set first, as the buffer's planes are sized from them.
  if (av_frame_get_buffer(f, 0) < 0) {
    av_frame_free(&f);
    return nullptr;
  }
  // Indexed by plane, giving the byte within a BGRA pixel: plane 0 is green and reads byte 1,
  // plane 2 is red and reads byte 2. Rows are stepped by linesize, which may be wider than the
  // picture.
  static constexpr int kByteOfPlane[4] = {1, 0, 2, 3};
  for (int p = 0; p < 4; ++p) {
    for (int y = 0; y < height; ++y) {
      uint8_t* row = f->data[p] + static_cast<ptrdiff_t>(y) * f->linesize[p];
      const uint8_t* src = bgra + static_cast<size_t>(y) * width * 4 + kByteOfPlane[p];
      for (int x = 0; x < width; ++x) row[x] = src[x * 4];
    }
  }
  return f;
}

// Sources "in0" (and "in1"), then `filter` with `options`, then the sink; one thread.
std::unique_ptr<LavfiAnchor::Graph> makeGraph(int inputs, const char* filter, const std::string& options,
                                              int width, int height, std::string* error) {
  auto g = std::make_unique<LavfiAnchor::Graph>();
  g->width = width;
  g->height = height;
  g->graph = avfilter_graph_alloc();
  if (!g->graph) return nullptr;
  // Set before any filter is made, so that the limit holds for all of them.
  g->graph->nb_threads = 1;
  char args[256];
  // The time base is the inverse of the frame rate, so one step of pts is one frame.
  std::snprintf(args, sizeof args,
                "video_size=%dx%d:pix_fmt=%d:time_base=1001/30000:frame_rate=30000/1001:pixel_aspect=1/1",
                width, height, static_cast<int>(AV_PIX_FMT_GBRAP));
  AVFilterContext* mid = nullptr;
  // The filter is made before the sources so that the loop can link source i to its input i.
  int r = avfilter_graph_create_filter(&mid, avfilter_get_by_name(filter), filter, options.c_str(),
                                       nullptr, g->graph);
  if (r < 0) {
    *error = std::string("cannot make ") + filter + " with " + options;
    return nullptr;
  }
  for (int i = 0; i < inputs; ++i) {
    const std::string name = "in" + std::to_string(i);
    r = avfilter_graph_create_filter(&g->sources[i], avfilter_get_by_name("buffer"), name.c_str(), args,
                                     nullptr, g->graph);
    if (r < 0 || avfilter_link(g->sources[i], 0, mid, i) < 0) {
      *error = "cannot make the sources";
      return nullptr;
    }
  }
  g->sourceCount = inputs;
  if (avfilter_graph_create_filter(&g->sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                   g->graph) < 0 ||
      avfilter_link(mid, 0, g->sink, 0) < 0 || avfilter_graph_config(g->graph, nullptr) < 0) {
    *error = "cannot configure the graph";
    return nullptr;
  }
  g->output = av_frame_alloc();
  return g;
}

}  // namespace

LavfiAnchor::LavfiAnchor(std::unique_ptr<Graph> graph) : graph_(std::move(graph)) {}

// Defined here, where Graph is a complete type, as deleting it through the unique_ptr requires.
LavfiAnchor::~LavfiAnchor() = default;

std::unique_ptr<LavfiAnchor> LavfiAnchor::xfade(const std::string& transition, const uint8_t* from,
                                                const uint8_t* to, int width, int height) {
  std::string error;
  // Offset 0 and the longest duration: every frame up to kFramesPerGraph is inside the transition.
  auto g = makeGraph(2, "xfade", "transition=" + transition + ":duration=60:offset=0", width, height, &error);
  if (!g) {
    std::fprintf(stderr, "xfade: %s\n", error.c_str());
    return nullptr;
  }
  g->inputs[0] = planarFrame(from, width, height);
  g->inputs[1] = planarFrame(to, width, height);
  if (!g->inputs[0] || !g->inputs[1]) return nullptr;
  return std::unique_ptr<LavfiAnchor>(new LavfiAnchor(std::move(g)));
}

std::unique_ptr<LavfiAnchor> LavfiAnchor::scroll(int rowsPerFrame, const uint8_t* picture, int width,
                                                 int height) {
  std::string error;
  char options[64];
  // The filter takes its speed as a share of the height per frame: 40 rows of 1080 give 0.037037.
  std::snprintf(options, sizeof options, "vertical=%.6f", static_cast<double>(rowsPerFrame) / height);
  auto g = makeGraph(1, "scroll", options, width, height, &error);
  if (!g) {
    std::fprintf(stderr, "scroll: %s\n", error.c_str());
    return nullptr;
  }
  g->inputs[0] = planarFrame(picture, width, height);
  if (!g->inputs[0]) return nullptr;
  return std::unique_ptr<LavfiAnchor>(new LavfiAnchor(std::move(g)));
}

bool LavfiAnchor::frame() {
  Graph& g = *graph_;
  for (int i = 0; i < g.sourceCount; ++i) {
    g.inputs[i]->pts = g.pts;
    // KEEP_REF leaves our reference in place. Without it the graph would take the frame over, and
    // the next call would have no picture to send.
    if (av_buffersrc_add_frame_flags(g.sources[i], g.inputs[i], AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
      error_ = "cannot feed the graph";
      return false;
    }
  }
  ++g.pts;
  const int r = av_buffersink_get_frame(g.sink, g.output);
  if (r < 0) {
    error_ = "no output frame";
    return false;
  }
  // Drops the picture but keeps the frame itself, ready for the next call.
  av_frame_unref(g.output);
  return true;
}

// The count of frames sent is the graph's age, since pts starts at 0 and rises by one per fed
// frame.
bool LavfiAnchor::exhausted() const { return graph_->pts >= kFramesPerGraph; }

// Four planes of one byte per pixel, so 1920 x 1080 gives 8294400. Starting with int64_t keeps the
// whole product in 64 bits.
int64_t LavfiAnchor::frameBytes() const { return int64_t{4} * graph_->width * graph_->height; }

}  // namespace orvella::bench
