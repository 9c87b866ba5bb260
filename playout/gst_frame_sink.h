#pragma once

// What the DeckLink and the software outputs share: frames pushed into an appsrc from a pool of
// buffers allocated once per start, a bus looked at for errors with every frame, and the appsrc's
// streaming thread, which carries the frames to the output, on real-time scheduling where allowed.

#include <atomic>
#include <string>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include "playout/frame_sink.h"
#include "playout/gst_support.h"

namespace orvella {

class GstFrameSink : public FrameSink {
 public:
  ~GstFrameSink() override;

  bool start(const VideoMode& mode, const stBoardConfig& config, FrameSource& source,
             std::string* error) override;
  void interrupt() override;
  void stop() override;
  uint32_t* acquireFrame() override;
  bool submitFrame(const FrameInfo& info) override;
  // Whether the pipeline is in PLAYING with no state change pending: a start that left a sink
  // waiting for a preroll would still be on its way there.
  bool playing() const;

 protected:
  // Adds and links what follows `appsrc` in `pipeline`; false with the reason.
  virtual bool buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode& mode,
                               const stBoardConfig& config, std::string* error) = 0;
  // The caps pushed into the appsrc: the mode's, unless the sink narrows them.
  virtual GstCaps* frameCaps(const VideoMode& mode) { return videoCapsFor(mode); }
  // Whether a push waits while the output is two frames ahead (the sink's clock paces).
  virtual bool blockingPush() const = 0;
  virtual void onStopped() {}

  const VideoMode* mode_ = nullptr;

 private:
  void teardown();
  void prefaultPool();
  static GstBusSyncReply onBusSync(GstBus* bus, GstMessage* message, gpointer self);

  GstElement* pipeline_ = nullptr;
  GstElement* appsrc_ = nullptr;
  GstBus* bus_ = nullptr;
  GstBufferPool* pool_ = nullptr;
  GstBuffer* current_ = nullptr;
  GstMapInfo map_{};
  std::atomic<bool> interrupted_{false};
};

}  // namespace orvella
