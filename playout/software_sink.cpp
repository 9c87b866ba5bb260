#include "playout/software_sink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/startup_timeline.h"

namespace orvella {

namespace {

// Adds the elements to the bin and links them in order; false (elements then owned by the bin)
// when a link fails.
bool addChain(GstElement* bin, std::initializer_list<GstElement*> chain, std::string* error) {
  GstElement* previous = nullptr;
  for (GstElement* e : chain) {
    gst_bin_add(GST_BIN(bin), e);
    if (previous && !gst_element_link(previous, e)) {
      if (error) *error = std::string("cannot link ") + GST_ELEMENT_NAME(previous) + " to " + GST_ELEMENT_NAME(e);
      return false;
    }
    previous = e;
  }
  return true;
}

// Makes each factory's element; all or none.
bool makeElements(std::initializer_list<std::pair<const char*, GstElement**>> wanted, std::string* error) {
  bool ok = true;
  for (auto [factory, out] : wanted) {
    *out = makeElement(factory, error);
    ok = ok && *out;
  }
  if (!ok) {
    for (auto [factory, out] : wanted) {
      unrefObject(*out);
      *out = nullptr;
    }
  }
  return ok;
}

}  // namespace

bool displayAvailable() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

std::shared_ptr<FrameSink> makeSoftwareSink(SoftwareSinkOptions options) {
  return std::make_shared<SoftwareSink>(std::move(options));
}

SoftwareSink::SoftwareSink(SoftwareSinkOptions options) : options_(std::move(options)) {
  if (!options_.clock) options_.clock = makeSteadyOutputClock();
}

// The streaming thread must be gone before the members its callbacks read.
SoftwareSink::~SoftwareSink() { stop(); }

bool SoftwareSink::start(const VideoMode& mode, const stBoardConfig& config, FrameSource& source,
                         std::string* error) {
  GstFrameSink::stop();  // no thread of an earlier start still holds a frame
  dropping_.store(false);
  release_.reset();
  return GstFrameSink::start(mode, config, source, error);
}

void SoftwareSink::dropHeld() {
  dropping_.store(true);
  release_.set();
}

void SoftwareSink::interrupt() {
  dropHeld();
  GstFrameSink::interrupt();
}

void SoftwareSink::stop() {
  dropHeld();
  GstFrameSink::stop();
}

bool SoftwareSink::buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode& mode,
                                   const stBoardConfig&, std::string* error) {
  GstElement* appsink = makeElement("appsink", error);
  if (!appsink) return false;
  g_object_set(appsink, "sync", FALSE, "max-buffers", 4u, "drop", TRUE, "enable-last-sample", FALSE, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &SoftwareSink::onSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, this, nullptr);
  GstPad* leaving = gst_element_get_static_pad(appsrc, "src");
  gst_pad_add_probe(leaving, GST_PAD_PROBE_TYPE_BUFFER, &SoftwareSink::holdUntilDue, this, nullptr);
  gst_object_unref(leaving);

  previewShown_ = false;
  if (!options_.preview) return addChain(pipeline, {appsink}, error) && gst_element_link(appsrc, appsink);

  // The appsink hangs off the tee without a queue of its own: its frames stay on the thread
  // that held them, and the preview's leaky queue keeps a slow window off that thread.
  GstElement* tee = makeElement("tee", error);
  if (!tee) {
    unrefObject(appsink);
    return false;
  }
  if (!addChain(pipeline, {tee, appsink}, error) || !gst_element_link(appsrc, tee)) return false;
  std::string why;
  previewShown_ = buildPreview(pipeline, tee, mode, &why);
  if (!previewShown_) std::fprintf(stderr, "orvella: no preview window: %s\n", why.c_str());
  return true;
}

bool SoftwareSink::buildPreview(GstElement* pipeline, GstElement* tee, const VideoMode& mode, std::string* error) {
  // The compositor's default background is a checkerboard: the key shows through it. It takes
  // progressive frames only, so interlaced ones are shown as they are, woven.
  GstElement *queue = nullptr, *weave = nullptr, *convertIn = nullptr, *compositor = nullptr,
             *convertOut = nullptr, *window = nullptr;
  if (!makeElements({{"queue", &queue},
                     {"capssetter", &weave},
                     {"videoconvert", &convertIn},
                     {"compositor", &compositor},
                     {"videoconvert", &convertOut},
                     {options_.previewSink.c_str(), &window}},
                    error))
    return false;
  // A slow window drops frames instead of holding up the program output.
  g_object_set(queue, "max-size-buffers", 1u, "max-size-bytes", 0u, "max-size-time", guint64{0}, nullptr);
  setEnumByNick(queue, "leaky", "downstream");
  GstCaps* progressive = videoCapsFor(mode);
  gst_caps_set_simple(progressive, "interlace-mode", G_TYPE_STRING, "progressive", nullptr);
  gst_structure_remove_field(gst_caps_get_structure(progressive, 0), "field-order");
  g_object_set(weave, "caps", progressive, "join", FALSE, "replace", TRUE, nullptr);
  gst_caps_unref(progressive);
  g_object_set(window, "sync", FALSE, nullptr);
  return addChain(pipeline, {queue, weave, convertIn, compositor, convertOut, window}, error) &&
         gst_element_link(tee, queue);
}

bool SoftwareSink::submitFrame(const FrameInfo& info) {
  dueBase_.store((info.due - info.pts).count(), std::memory_order_relaxed);
  return GstFrameSink::submitFrame(info);
}

GstPadProbeReturn SoftwareSink::holdUntilDue(GstPad*, GstPadProbeInfo* info, gpointer self) {
  auto* sink = static_cast<SoftwareSink*>(self);
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return GST_PAD_PROBE_OK;
  OutputClock& clock = *sink->options_.clock;
  const OutputClock::Duration due =
      OutputClock::Duration(sink->dueBase_.load(std::memory_order_relaxed)) + std::chrono::nanoseconds(GST_BUFFER_PTS(buffer));
  // Never longer than a frame, whatever the times say.
  const OutputClock::Duration until = std::min(due, clock.now() + sink->mode_->framePeriod());
  while (!sink->dropping_.load() && clock.waitUntil(until, sink->release_) == WaitResult::Signalled) {
  }
  // A stopping output lets go of the frame without putting it on air ahead of its slot.
  return sink->dropping_.load() ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

GstFlowReturn SoftwareSink::onSample(GstAppSink* appsink, gpointer self) {
  auto* sink = static_cast<SoftwareSink*>(self);
  const OutputClock::Duration arrival = sink->options_.clock->now();
  GstSample* sample = gst_app_sink_pull_sample(appsink);
  if (!sample) return GST_FLOW_OK;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  markStartup("output running");
  GstMapInfo map;
  if (buffer && sink->options_.onFrame && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    ArrivedFrame f;
    f.index = static_cast<int64_t>(GST_BUFFER_OFFSET(buffer));
    f.pts = std::chrono::nanoseconds(GST_BUFFER_PTS(buffer));
    f.due = OutputClock::Duration(sink->dueBase_.load(std::memory_order_relaxed)) + f.pts;
    f.arrival = arrival;
    f.pixels = reinterpret_cast<const uint32_t*>(map.data);
    f.width = sink->mode_->width;
    f.height = sink->mode_->height;
    sink->options_.onFrame(f);
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace orvella
