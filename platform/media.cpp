#include "platform/media.h"

#include <climits>
#include <cstring>
#include <mutex>

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "platform/read_only_file.h"

namespace orvella {

namespace {

// Uncompressed and palette DIBs, Motion JPEG, and the codecs Video for Windows ships.
constexpr AVCodecID kDecoders[] = {AV_CODEC_ID_RAWVIDEO, AV_CODEC_ID_MJPEG, AV_CODEC_ID_MSRLE,
                                   AV_CODEC_ID_MSVIDEO1, AV_CODEC_ID_CINEPAK};
constexpr const char* kDecoderNames = "rawvideo,mjpeg,msrle,msvideo1,cinepak";

// Frames this close after the one held are reached by decoding on instead of seeking.
constexpr int64_t kDecodeOnLimit = 30;

bool decoderAllowed(AVCodecID id) {
  for (AVCodecID allowed : kDecoders)
    if (id == allowed) return true;
  return false;
}

bool sideAllowed(int side) { return side >= 1 && side <= AviReader::kMaxSide; }

inline void store(uint32_t* dst, uint32_t blue, uint32_t green, uint32_t red) {
  *dst = 0xff000000u | red << 16 | green << 8 | blue;
}

}  // namespace

struct AviReader::Decoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;  // a decoded frame not yet held, at pendingTime when pending
  AVFrame* held = nullptr;   // the frame readFrame converts, at heldTime
  SwsContext* scaler = nullptr;
  int stream = -1;
  int64_t firstTime = 0;
  int64_t heldTime = AV_NOPTS_VALUE;
  int64_t pendingTime = 0;
  bool pending = false;
  bool flushed = false;  // the decoder was told the stream ended

  ~Decoder() {
    sws_freeContext(scaler);
    av_frame_free(&held);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  bool open(const QString& path);
  bool decodeTo(int64_t time);
  bool seekTo(int64_t time);
  bool convert(uint32_t* dst, int width, int height);
  bool convertScaled(uint32_t* dst, int width, int height);
};

bool AviReader::Decoder::open(const QString& path) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
  // Only regular files: FFmpeg's own open would wait on a FIFO.
  {
    ReadOnlyFile probe;
    if (!probe.open(path)) return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", "avi", 0);
  av_dict_set(&options, "codec_whitelist", kDecoderNames, 0);
  // "file:" keeps a name with a colon from being read as another protocol.
  const QByteArray url = "file:" + QFile::encodeName(path);
  const int opened = avformat_open_input(&format, url.constData(), av_find_input_format("avi"),
                                         &options);
  av_dict_free(&options);
  if (opened < 0) return false;

  for (unsigned i = 0; i < format->nb_streams; ++i) {
    AVStream* s = format->streams[i];
    if (stream < 0 && s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
      stream = static_cast<int>(i);
    else
      s->discard = AVDISCARD_ALL;
  }
  if (stream < 0) return false;
  const AVCodecParameters* par = format->streams[stream]->codecpar;
  if (!decoderAllowed(par->codec_id) || !sideAllowed(par->width) || !sideAllowed(par->height))
    return false;
  const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
  if (!decoder || !(codec = avcodec_alloc_context3(decoder)) ||
      avcodec_parameters_to_context(codec, par) < 0)
    return false;
  codec->thread_count = 1;
  codec->max_pixels = int64_t{kMaxSide} * kMaxSide;
  if (avcodec_open2(codec, decoder, nullptr) < 0) return false;
  packet = av_packet_alloc();
  frame = av_frame_alloc();
  held = av_frame_alloc();
  return packet && frame && held;
}

// Reads and decodes until the frame at `time` is held. A frame missing from the stream (an
// empty chunk repeats the one before it) gives the last frame before it; the frame after the gap
// stays pending for the next call.
bool AviReader::Decoder::decodeTo(int64_t time) {
  for (;;) {
    if (pending) {
      if (heldTime != AV_NOPTS_VALUE && pendingTime > time) return true;
      av_frame_unref(held);
      av_frame_move_ref(held, frame);
      heldTime = pendingTime;
      pending = false;
      if (heldTime >= time) return true;
    }
    const int got = avcodec_receive_frame(codec, frame);
    if (got == 0) {
      const int64_t t = frame->best_effort_timestamp;
      pendingTime = t != AV_NOPTS_VALUE ? t : heldTime != AV_NOPTS_VALUE ? heldTime + 1 : 0;
      pending = true;
      continue;
    }
    if (got == AVERROR_EOF) return heldTime == time;
    if (got != AVERROR(EAGAIN) || flushed) return false;
    if (av_read_frame(format, packet) < 0) {
      flushed = true;
      avcodec_send_packet(codec, nullptr);
      continue;
    }
    int sent = 0;
    if (packet->stream_index == stream) sent = avcodec_send_packet(codec, packet);
    av_packet_unref(packet);
    // A corrupt packet is skipped: its frame counts as missing.
    if (sent < 0 && sent != AVERROR_INVALIDDATA) return false;
  }
}

bool AviReader::Decoder::seekTo(int64_t time) {
  if (av_seek_frame(format, stream, time, AVSEEK_FLAG_BACKWARD) < 0 &&
      av_seek_frame(format, stream, firstTime, AVSEEK_FLAG_BACKWARD) < 0)
    return false;
  avcodec_flush_buffers(codec);
  av_frame_unref(held);
  av_frame_unref(frame);
  heldTime = AV_NOPTS_VALUE;
  pending = false;
  flushed = false;
  return true;
}

bool AviReader::Decoder::convert(uint32_t* dst, int width, int height) {
  if (held->width != width || held->height != height) return false;
  const auto row = [&](int plane, int y) {
    return held->data[plane] + static_cast<ptrdiff_t>(y) * held->linesize[plane];
  };
  const size_t w = static_cast<size_t>(width);
  switch (held->format) {
    case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_BGR0:
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(0, y);
        for (size_t x = 0; x < w; ++x, p += 4) store(dst++, p[0], p[1], p[2]);
      }
      return true;
    case AV_PIX_FMT_BGR24:
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(0, y);
        for (size_t x = 0; x < w; ++x, p += 3) store(dst++, p[0], p[1], p[2]);
      }
      return true;
    case AV_PIX_FMT_RGB555LE:
      // 5-5-5 widened by a shift: full intensity is 248.
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(0, y);
        for (size_t x = 0; x < w; ++x, p += 2) {
          const uint32_t v = p[0] | uint32_t{p[1]} << 8;
          store(dst++, (v << 3) & 0xf8, (v >> 2) & 0xf8, (v >> 7) & 0xf8);
        }
      }
      return true;
    case AV_PIX_FMT_PAL8: {
      // The palette always has 256 entries; colours the file leaves out are black.
      uint32_t palette[256];
      std::memcpy(palette, held->data[1], sizeof palette);
      for (int y = 0; y < height; ++y) {
        const uint8_t* p = row(0, y);
        for (size_t x = 0; x < w; ++x) *dst++ = palette[p[x]] | 0xff000000u;
      }
      return true;
    }
    default:
      return convertScaled(dst, width, height);
  }
}

bool AviReader::Decoder::convertScaled(uint32_t* dst, int width, int height) {
  scaler = sws_getCachedContext(scaler, width, height, static_cast<AVPixelFormat>(held->format),
                                width, height, AV_PIX_FMT_BGRA, SWS_POINT | SWS_ACCURATE_RND,
                                nullptr, nullptr, nullptr);
  if (!scaler) return false;
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(dst), nullptr, nullptr, nullptr};
  int steps[4] = {width * 4, 0, 0, 0};
  if (sws_scale(scaler, held->data, held->linesize, 0, height, planes, steps) != height)
    return false;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) dst[i] |= 0xff000000u;
  return true;
}

AviReader::AviReader() = default;
AviReader::~AviReader() = default;

bool AviReader::isOpen() const { return d_ != nullptr; }

void AviReader::close() {
  d_.reset();
  frameCount_ = framesPerSecond_ = width_ = height_ = 0;
}

bool AviReader::open(const QString& path) {
  close();
  auto d = std::make_unique<Decoder>();
  // The first frame gives the size and the time of frame 0.
  if (!d->open(path) || !d->decodeTo(INT64_MIN)) return false;
  if (!sideAllowed(d->held->width) || !sideAllowed(d->held->height)) return false;
  d->firstTime = d->heldTime;
  const AVStream* s = d->format->streams[d->stream];
  int64_t count = s->nb_frames > 0 ? s->nb_frames
                                   : avformat_index_get_entries_count(const_cast<AVStream*>(s));
  if (count < 1) return false;
  // The time base is the stream's scale over its rate; the demuxer refuses a zero in either.
  const AVRational base = s->time_base;
  if (base.num <= 0 || base.den <= 0) return false;
  frameCount_ = static_cast<int>(std::min<int64_t>(count, INT_MAX));
  framesPerSecond_ = std::max(1, base.den / base.num);
  width_ = d->held->width;
  height_ = d->held->height;
  d_ = std::move(d);
  return true;
}

bool AviReader::readFrame(int index, uint32_t* dst) {
  if (!d_ || !dst || index < 0 || index >= frameCount_) return false;
  const int64_t time = d_->firstTime + index;
  const int64_t held = d_->heldTime;
  if (held != time) {
    if ((held == AV_NOPTS_VALUE || time < held || time - held > kDecodeOnLimit) &&
        !d_->seekTo(time))
      return false;
    if (!d_->decodeTo(time)) return false;
  }
  return d_->convert(dst, width_, height_);
}

}  // namespace orvella
