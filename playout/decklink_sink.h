#pragma once

// The DeckLink output through GStreamer: appsrc into decklinkvideosink in the record's mode, with
// the keyer set at start (keying mode from the record, level 255: the key level itself is applied
// to every frame in software, as the sink reads its level only when it starts), and silence into
// decklinkaudiosink. The sink's own clock paces the pushes. It needs the vendor's runtime
// library; without it no device is found.

#include <string>

#include "playout/gst_frame_sink.h"
#include "playout/output_sinks.h"

namespace orvella {

class DeckLinkSink : public GstFrameSink {
 public:
  explicit DeckLinkSink(DeckLinkDevice device);
  ~DeckLinkSink() override;

  OutputKind kind() const override { return OutputKind::DeckLink; }
  Pacing pacing() const override { return Pacing::Sink; }
  const DeckLinkDevice& device() const { return device_; }

 protected:
  bool buildDownstream(GstElement* pipeline, GstElement* appsrc, const VideoMode& mode,
                       const stBoardConfig& config, std::string* error) override;
  GstCaps* frameCaps(const VideoMode& mode) override;
  bool blockingPush() const override { return true; }

 private:
  DeckLinkDevice device_;
  GstElement* video_ = nullptr;  // made in frameCaps, so its caps can narrow ours
};

// The audio the device is fed: the record's channels and sample size when the sink takes them
// (2, 8 or 16 channels; 16 or 32 bits), else stereo 16-bit; always 48 kHz.
struct AudioFormat {
  int channels;
  int bits;
  int rate;
};
AudioFormat deckLinkAudioFormat(const stBoardConfig& config);

}  // namespace orvella
