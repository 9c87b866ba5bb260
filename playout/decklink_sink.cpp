/*
 * Lists the DeckLink devices GStreamer can see and builds the tail of the pipeline that plays to
 * one of them. Frames run from the appsrc straight into the video sink, while a live silent source
 * runs through a caps filter into the audio sink. The two steps share the video element: frameCaps
 * makes it and asks it for its caps, then buildDownstream takes it over and gives it to the
 * pipeline. So frameCaps has to run before each buildDownstream, which fails without the element.
 */
#include "playout/decklink_sink.h"

#include <QString>

namespace orvella {

std::vector<DeckLinkDevice> findDeckLinkDevices() {
  std::vector<DeckLinkDevice> found;
  if (!ensureGstreamer(nullptr)) return found;
  GstDeviceProvider* provider = gst_device_provider_factory_get_by_name("decklinkdeviceprovider");
  if (!provider) return found;
  GList* devices = gst_device_provider_get_devices(provider);
  for (GList* l = devices; l; l = l->next) {
    GstDevice* d = GST_DEVICE(l->data);
    if (!gst_device_has_classes(d, "Video/Sink")) continue;
    DeckLinkDevice device;
    gchar* name = gst_device_get_display_name(d);
    device.name = QString::fromUtf8(name ? name : "DeckLink").toStdU16String();
    g_free(name);
    if (GstStructure* props = gst_device_get_properties(d)) {
      // A missing property leaves deviceNumber at the value DeckLinkDevice starts with.
      gst_structure_get_int(props, "device-number", &device.deviceNumber);
      gst_structure_free(props);
    }
    found.push_back(std::move(device));
  }
  // Drops the list's reference on each device too, which is why the loop can skip one without
  // releasing it.
  g_list_free_full(devices, gst_object_unref);
  gst_object_unref(provider);
  return found;
}

// Channels and bits are checked separately, so one bad value does not reset the other: 8 channels
// at 24 bits become 8 channels at 16 bits.
AudioFormat deckLinkAudioFormat(const stBoardConfig& config) {
  const int c = config.audioChannels;
  const int b = config.audioBits;
  return {c == 2 || c == 8 || c == 16 ? c : 2, b == 16 || b == 32 ? b : 16, 48000};
}

std::shared_ptr<FrameSink> makeDeckLinkSink(DeckLinkDevice device) {
  return std::make_shared<DeckLinkSink>(std::move(device));
}

DeckLinkSink::DeckLinkSink(DeckLinkDevice device) : device_(std::move(device)) {}

DeckLinkSink::~DeckLinkSink() { unrefObject(video_); }

GstCaps* DeckLinkSink::frameCaps(const VideoMode& mode) {
  GstCaps* ours = videoCapsFor(mode);
  unrefObject(video_);  // left by a start that failed before it was used
  video_ = makeElement("decklinkvideosink", nullptr);
  if (!video_) return ours;
  // Turns the floating reference into one held here, so the element lives until buildDownstream or
  // the destructor lets go of it.
  gst_object_ref_sink(video_);
  // A refused mode is not noticed here; buildDownstream sets it again and fails the start.
  setEnumByNick(video_, "mode", mode.name);
  setEnumByNick(video_, "video-format", "8bit-bgra");
  // The sink knows its mode's exact caps (pixel aspect, field order): take them where they agree.
  GstPad* pad = gst_element_get_static_pad(video_, "sink");
  // With our caps as the filter the answer holds only what both sides accept; an empty answer
  // falls back to ours.
  GstCaps* theirs = pad ? gst_pad_query_caps(pad, ours) : nullptr;
  unrefObject(pad);
  if (theirs && !gst_caps_is_empty(theirs)) {
    gst_caps_unref(ours);
    return gst_caps_fixate(theirs);
  }
  if (theirs) gst_caps_unref(theirs);
  return ours;
}

bool DeckLinkSink::buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode& mode,
                                   const stBoardConfig& config, std::string* error) {
  GstElement* video = video_;
  // Cleared at once, so neither the destructor nor a later frameCaps drops a reference given up
  // below.
  video_ = nullptr;
  if (!video) {
    if (error) *error = "no decklinkvideosink element";
    return false;
  }
  GstElement* silence = makeElement("audiotestsrc", error);
  GstElement* filter = makeElement("capsfilter", error);
  GstElement* audio = makeElement("decklinkaudiosink", error);
  gst_bin_add(GST_BIN(pipeline), video);
  gst_object_unref(video);  // the bin holds it now
  // These three are not in the bin yet, so whichever were made are released by hand; once added
  // they belong to the pipeline, and later failures just return.
  if (!silence || !filter || !audio) {
    unrefObject(silence);
    unrefObject(filter);
    unrefObject(audio);
    return false;
  }
  gst_bin_add_many(GST_BIN(pipeline), silence, filter, audio, nullptr);
  if (!setEnumByNick(video, "mode", mode.name) ||
      !setEnumByNick(video, "keyer-mode", config.keying == kKeyingExternal ? "external" : "internal")) {
    if (error) *error = std::string("decklinkvideosink cannot play mode ") + mode.name;
    return false;
  }
  // Not async: the start does not wait for a preroll the first frame only brings after it.
  g_object_set(video, "device-number", device_.deviceNumber, "keyer-level", 255, "async", FALSE, nullptr);

  const AudioFormat f = deckLinkAudioFormat(config);
  setEnumByNick(silence, "wave", "silence");
  g_object_set(silence, "is-live", TRUE, nullptr);
  GstCaps* audioCaps = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING,
                                           f.bits == 32 ? "S32LE" : "S16LE", "layout", G_TYPE_STRING,
                                           "interleaved", "channels", G_TYPE_INT, f.channels, "rate",
                                           G_TYPE_INT, f.rate, nullptr);
  g_object_set(filter, "caps", audioCaps, nullptr);
  gst_caps_unref(audioCaps);
  g_object_set(audio, "device-number", device_.deviceNumber, "async", FALSE, nullptr);
  if (!gst_element_link(appsrc, video) || !gst_element_link_many(silence, filter, audio, nullptr)) {
    if (error) *error = "cannot link the DeckLink sinks";
    return false;
  }
  return true;
}

}  // namespace orvella
