/*
 * Wraps the GStreamer calls that the pipelines need: start-up, elements, caps, bus errors and
 * releasing objects. Start-up has to succeed before the other helpers are used. Failures come back
 * as a null, a false or a text, and the caller decides whether to give up the pipeline.
 */
#include "playout/gst_support.h"

#include <mutex>

#include "playout/output_sinks.h"

namespace orvella {

// The outcome of the single attempt is kept, so after a failure each later call returns false with
// the same reason and does not try again.
bool ensureGstreamer(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  static std::string reason;
  std::call_once(once, [] {
    GError* e = nullptr;
    ok = gst_init_check(nullptr, nullptr, &e);
    if (!ok) reason = e ? e->message : "GStreamer cannot start";
    if (e) g_error_free(e);
  });
  if (!ok && error) *error = reason;
  return ok;
}

// Initialises on a thread of its own; a caller that needs GStreamer meanwhile waits in call_once
// until this attempt is over.
GstreamerWarmUp::GstreamerWarmUp() : thread_([] { ensureGstreamer(nullptr); }) {}

GstreamerWarmUp::~GstreamerWarmUp() {
  if (thread_.joinable()) thread_.join();
}

GstElement* makeElement(const char* factory, std::string* error) {
  GstElement* e = gst_element_factory_make(factory, nullptr);
  if (!e && error) *error = std::string("no ") + factory + " element";
  return e;
}

// The property is looked up first because g_object_set only logs a warning for an unknown name and
// returns nothing to test.
bool setEnumByNick(GstElement* element, const char* property, const char* nick) {
  GParamSpec* param = g_object_class_find_property(G_OBJECT_GET_CLASS(element), property);
  if (!param || !G_IS_PARAM_SPEC_ENUM(param)) return false;
  GEnumClass* values = G_PARAM_SPEC_ENUM(param)->enum_class;
  const GEnumValue* v = g_enum_get_value_by_nick(values, nick);
  if (!v) return false;
  g_object_set(element, property, v->value, nullptr);
  return true;
}

// The caller owns the returned caps and must unref them.
GstCaps* videoCapsFor(const VideoMode& mode) {
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width", G_TYPE_INT,
                             mode.width, "height", G_TYPE_INT, mode.height, "framerate",
                             GST_TYPE_FRACTION, mode.rateNum, mode.rateDen, "pixel-aspect-ratio",
                             GST_TYPE_FRACTION, mode.aspectNum, mode.aspectDen, "interlace-mode",
                             G_TYPE_STRING, mode.interlaced() ? "interleaved" : "progressive",
                             nullptr);
  if (mode.interlaced()) {
    gst_caps_set_simple(caps, "field-order", G_TYPE_STRING,
                        mode.fields == FieldOrder::TopFirst ? "top-field-first" : "bottom-field-first",
                        nullptr);
  }
  return caps;
}

std::string pendingBusError(GstBus* bus) {
  if (!bus) return {};
  // Messages of other types ahead of the match are discarded by the pop, so calling this with each
  // frame also keeps the bus from filling.
  GstMessage* m = gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
  if (!m) return {};
  std::string text = "end of stream";
  if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
    GError* e = nullptr;
    gst_message_parse_error(m, &e, nullptr);
    text = e ? e->message : "error";
    if (e) g_error_free(e);
  }
  gst_message_unref(m);
  return text;
}

void unrefObject(gpointer object) {
  if (!object) return;
  // Sinking turns the floating reference into an ordinary one without raising the count, so the
  // unref below releases it.
  if (g_object_is_floating(object)) gst_object_ref_sink(object);
  gst_object_unref(object);
}

}  // namespace orvella
