#pragma once

// The little the outputs need from GStreamer: one initialisation for the process, elements made
// one by one with their properties set in code (never a pipeline text), and the caps of a mode.

#include <string>

#include <gst/gst.h>

#include "playout/video_mode.h"

namespace orvella {

// Initialises GStreamer once; false (with the reason) when it cannot start.
bool ensureGstreamer(std::string* error);

// An element of the factory, or null with "no <factory> element" in *error.
GstElement* makeElement(const char* factory, std::string* error);

// Sets an enum property by its value's nick ("1080i5994", "8bit-bgra"); false when the element
// has no such property or value.
bool setEnumByNick(GstElement* element, const char* property, const char* nick);

// BGRA frames of the mode: size, exact rate, pixel aspect, interleaved fields in the mode's order
// when interlaced.
GstCaps* videoCapsFor(const VideoMode& mode);

// The first error or end of stream waiting on the bus, without blocking; empty when none.
std::string pendingBusError(GstBus* bus);

// Drops a reference, also the floating one of an element never added to a bin; null is fine.
void unrefObject(gpointer object);

}  // namespace orvella
