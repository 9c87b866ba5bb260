#include "playout/gst_frame_sink.h"

#include <cstdio>

namespace orvella {

namespace {

// Enough for the frames in the appsrc queue, the one being drawn and those the sinks hold.
constexpr guint kPoolBuffers = 6;

}  // namespace

GstFrameSink::~GstFrameSink() { teardown(); }

bool GstFrameSink::start(const VideoMode& mode, const stBoardConfig& config, FrameSource&, std::string* error) {
  teardown();
  if (!ensureGstreamer(error)) return false;
  mode_ = &mode;
  interrupted_.store(false);
  pipeline_ = gst_pipeline_new(nullptr);
  appsrc_ = makeElement("appsrc", error);
  if (!pipeline_ || !appsrc_) {
    unrefObject(appsrc_);
    appsrc_ = nullptr;
    teardown();
    return false;
  }
  gst_bin_add(GST_BIN(pipeline_), appsrc_);
  const guint frameBytes = static_cast<guint>(mode.width) * static_cast<guint>(mode.height) * 4;
  GstCaps* caps = frameCaps(mode);
  g_object_set(appsrc_, "caps", caps, "format", GST_FORMAT_TIME, "is-live", TRUE, "do-timestamp", FALSE,
               "block", blockingPush() ? TRUE : FALSE, "max-bytes", guint64{2} * frameBytes, nullptr);

  pool_ = gst_buffer_pool_new();
  GstStructure* poolConfig = gst_buffer_pool_get_config(pool_);
  gst_buffer_pool_config_set_params(poolConfig, caps, frameBytes, kPoolBuffers, kPoolBuffers);
  gst_caps_unref(caps);
  if (!gst_buffer_pool_set_config(pool_, poolConfig) || !gst_buffer_pool_set_active(pool_, TRUE)) {
    if (error) *error = "cannot allocate the frame buffers";
    teardown();
    return false;
  }

  if (!buildDownstream(pipeline_, appsrc_, mode, config, error)) {
    teardown();
    return false;
  }
  prefaultPool();
  bus_ = gst_element_get_bus(pipeline_);
  // Before the state change: streaming threads announce themselves from inside as they start.
  gst_bus_set_sync_handler(bus_, &GstFrameSink::onBusSync, this, nullptr);
  // The sinks are not async, so a live pipeline plays when this returns: no preroll to wait for
  // (a live appsrc gives none before the first frame, which comes after the start). An error
  // the device reports later fails the next frame's push, and the board tells the operator.
  if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
      gst_element_get_state(pipeline_, nullptr, nullptr, 0) == GST_STATE_CHANGE_FAILURE) {
    const std::string why = pendingBusError(bus_);
    if (error) *error = why.empty() ? "the pipeline does not start" : why;
    teardown();
    return false;
  }
  return true;
}

bool GstFrameSink::playing() const {
  if (!pipeline_) return false;
  // A live source answers NO_PREROLL where others answer SUCCESS; ASYNC is a change under way.
  GstState state = GST_STATE_NULL;
  const GstStateChangeReturn r = gst_element_get_state(pipeline_, &state, nullptr, 0);
  return (r == GST_STATE_CHANGE_SUCCESS || r == GST_STATE_CHANGE_NO_PREROLL) &&
         state == GST_STATE_PLAYING;
}

void GstFrameSink::prefaultPool() {
  // Touch every buffer once now, so the first frames do not pay for the pages.
  GstBuffer* taken[kPoolBuffers] = {};
  guint n = 0;
  GstBufferPoolAcquireParams params{};
  params.flags = GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT;
  while (n < kPoolBuffers && gst_buffer_pool_acquire_buffer(pool_, &taken[n], &params) == GST_FLOW_OK) {
    gst_buffer_memset(taken[n], 0, 0, gst_buffer_get_size(taken[n]));
    ++n;
  }
  for (guint i = 0; i < n; ++i) gst_buffer_unref(taken[i]);
}

GstBusSyncReply GstFrameSink::onBusSync(GstBus*, GstMessage* message, gpointer self) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_STREAM_STATUS) return GST_BUS_PASS;
  GstStreamStatusType type;
  GstElement* owner = nullptr;
  gst_message_parse_stream_status(message, &type, &owner);
  // This runs on the thread itself. Other elements' threads keep normal scheduling; the threads
  // come from a pool, so one that leaves goes back to normal too.
  if (owner == static_cast<GstFrameSink*>(self)->appsrc_) {
    if (type == GST_STREAM_STATUS_TYPE_ENTER) enterRealTimeScheduling();
    if (type == GST_STREAM_STATUS_TYPE_LEAVE) leaveRealTimeScheduling();
  }
  return GST_BUS_DROP;  // nobody reads them
}

void GstFrameSink::interrupt() {
  interrupted_.store(true);
  // Leaving PLAYING flushes the appsrc, which releases a push waiting on a full queue.
  if (pipeline_) gst_element_set_state(pipeline_, GST_STATE_NULL);
}

void GstFrameSink::stop() { teardown(); }

void GstFrameSink::teardown() {
  if (current_) {
    gst_buffer_unmap(current_, &map_);
    gst_buffer_unref(current_);
    current_ = nullptr;
  }
  if (pipeline_) {
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    onStopped();
    gst_object_unref(pipeline_);  // holds the appsrc and the rest
    pipeline_ = nullptr;
    appsrc_ = nullptr;
  }
  if (bus_) gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
  unrefObject(bus_);
  bus_ = nullptr;
  if (pool_) {
    gst_buffer_pool_set_active(pool_, FALSE);
    gst_object_unref(pool_);
    pool_ = nullptr;
  }
}

uint32_t* GstFrameSink::acquireFrame() {
  if (!pool_ || interrupted_.load(std::memory_order_relaxed)) return nullptr;
  if (!current_) {
    GstBufferPoolAcquireParams params{};
    params.flags = GST_BUFFER_POOL_ACQUIRE_FLAG_DONTWAIT;
    if (gst_buffer_pool_acquire_buffer(pool_, &current_, &params) != GST_FLOW_OK) {
      current_ = nullptr;
      return nullptr;
    }
    if (!gst_buffer_map(current_, &map_, GST_MAP_WRITE)) {
      gst_buffer_unref(current_);
      current_ = nullptr;
      return nullptr;
    }
  }
  return reinterpret_cast<uint32_t*>(map_.data);
}

bool GstFrameSink::submitFrame(const FrameInfo& info) {
  if (!current_) return false;
  GstBuffer* buffer = current_;
  current_ = nullptr;
  gst_buffer_unmap(buffer, &map_);
  if (interrupted_.load(std::memory_order_relaxed)) {
    gst_buffer_unref(buffer);
    return false;
  }
  GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(info.pts.count());
  GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(mode_->framePeriod().count());
  GST_BUFFER_OFFSET(buffer) = static_cast<guint64>(info.index);
  const GstFlowReturn pushed = gst_app_src_push_buffer(GST_APP_SRC(appsrc_), buffer);  // takes the buffer
  const std::string error = pendingBusError(bus_);
  if (!error.empty()) {
    std::fprintf(stderr, "orvella: the output pipeline failed: %s\n", error.c_str());
    return false;
  }
  return pushed == GST_FLOW_OK;
}

}  // namespace orvella
