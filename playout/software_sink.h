#pragma once

// The software output, the one that plays when no DeckLink device is found: frames paced by the
// output clock into an appsink (which does not sync; the pace is ours), whose callback sees every
// frame that reaches air, and the program's output window, when one is given. Frames are handed on a quarter of a slot early and the streaming thread holds each one
// on the output clock until its slot starts, so a frame reaches air after one timed wake-up.

#include <atomic>
#include <string>

#include <gst/app/gstappsink.h>

#include "playout/gst_frame_sink.h"
#include "playout/output_sinks.h"

namespace orvella {

class SoftwareSink : public GstFrameSink {
 public:
  explicit SoftwareSink(SoftwareSinkOptions options = {});
  ~SoftwareSink() override;

  OutputKind kind() const override { return OutputKind::Software; }
  Pacing pacing() const override { return Pacing::OutputClock; }
  bool start(const VideoMode& mode, const stBoardConfig& config, FrameSource& source,
             std::string* error) override;
  void interrupt() override;
  void stop() override;
  bool submitFrame(const FrameInfo& info) override;

  // Whether the window is fed: from a successful start until the stop.
  bool windowFed() const { return windowFed_; }

 protected:
  bool buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode& mode,
                       const stBoardConfig& config, std::string* error) override;
  bool blockingPush() const override { return false; }

 private:
  static GstFlowReturn onSample(GstAppSink* sink, gpointer self);
  static GstPadProbeReturn holdUntilDue(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  // Drops a held frame at once, and every later one.
  void dropHeld();
  void stopFeedingWindow();

  SoftwareSinkOptions options_;
  std::atomic<int64_t> dueBase_{0};  // due - pts, the same for every frame of a run
  Event release_;
  std::atomic<bool> dropping_{false};
  bool windowFed_ = false;
};

}  // namespace orvella
