/*
 * Plays frames without a device: a pad probe holds each one on the output clock, then its pixels
 * go to a callback and a window. submitFrame records how far a frame's due time lies from its
 * timestamp, holdUntilDue turns that back into a moment to wait for, and onSample reports what got
 * through. Stopping has a fixed order: the held frame is let go first, then the streaming thread
 * ends, and the window is told last.
 */
#include "playout/software_sink.h"

#include <algorithm>
#include <chrono>

#include "platform/startup_timeline.h"

namespace orvella {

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
  stopFeedingWindow();
  // An interrupt or a stop leaves both of these set. Unless they are cleared before the pipeline
  // starts, holdUntilDue would drop every frame of the new run.
  dropping_.store(false);
  release_.reset();
  if (!GstFrameSink::start(mode, config, source, error)) return false;
  windowFed_ = options_.window != nullptr;
  if (windowFed_) options_.window->outputStarted(mode);
  return true;
}

// Clearing the flag pairs each outputStopped with one outputStarted, so the destructor's stop
// after an explicit one tells the window nothing.
void SoftwareSink::stopFeedingWindow() {
  if (windowFed_) options_.window->outputStopped();
  windowFed_ = false;
}

void SoftwareSink::dropHeld() {
  // The flag goes up before the event: a thread woken while the flag is still down would take the
  // signal for a stray one and wait again.
  dropping_.store(true);
  release_.set();
}

void SoftwareSink::interrupt() {
  dropHeld();
  GstFrameSink::interrupt();
}

void SoftwareSink::stop() {
  dropHeld();
  GstFrameSink::stop();  // the streaming thread is gone after this
  stopFeedingWindow();
}

bool SoftwareSink::buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode&,
                                   const stBoardConfig&, std::string* error) {
  GstElement* appsink = makeElement("appsink", error);
  if (!appsink) return false;
  // Not async: a live source gives no preroll, and the start must not wait for one.
  g_object_set(appsink, "sync", FALSE, "async", FALSE, "max-buffers", 4u, "drop", TRUE,
               "enable-last-sample", FALSE, nullptr);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = &SoftwareSink::onSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, this, nullptr);
  // The probe runs on the thread that pushes out of appsrc, so waiting inside it is what holds a
  // frame back.
  GstPad* leaving = gst_element_get_static_pad(appsrc, "src");
  gst_pad_add_probe(leaving, GST_PAD_PROBE_TYPE_BUFFER, &SoftwareSink::holdUntilDue, this, nullptr);
  gst_object_unref(leaving);
  gst_bin_add(GST_BIN(pipeline), appsink);
  if (!gst_element_link(appsrc, appsink)) {
    if (error) *error = "cannot link appsrc to appsink";
    return false;
  }
  return true;
}

bool SoftwareSink::submitFrame(const FrameInfo& info) {
  // Stored before the push, because the probe needs it for this very frame. Due at 5040 ms with a
  // timestamp of 40 ms gives a base of 5000 ms.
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
  // Read before the sample is pulled and mapped, so that work does not count as lateness.
  const OutputClock::Duration arrival = sink->options_.clock->now();
  GstSample* sample = gst_app_sink_pull_sample(appsink);
  if (!sample) return GST_FLOW_OK;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  markStartup("output running");
  GstMapInfo map;
  const bool watched = sink->options_.onFrame || sink->options_.window;
  if (buffer && watched && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    ArrivedFrame f;
    f.index = static_cast<int64_t>(GST_BUFFER_OFFSET(buffer));
    f.pts = std::chrono::nanoseconds(GST_BUFFER_PTS(buffer));
    f.due = OutputClock::Duration(sink->dueBase_.load(std::memory_order_relaxed)) + f.pts;
    f.arrival = arrival;
    // Points into the mapped buffer and ends with the unmap below, so a receiver must copy
    // whatever it wants to keep.
    f.pixels = reinterpret_cast<const uint32_t*>(map.data);
    f.width = sink->mode_->width;
    f.height = sink->mode_->height;
    if (sink->options_.onFrame) sink->options_.onFrame(f);
    if (sink->options_.window) sink->options_.window->consumeFrame(f);
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

}  // namespace orvella
