/*
 * Keeps the table of video modes and finds rows in it by name, or by size and duration. Lookups
 * scan the static table and return pointers or references into it, so callers free nothing. Start
 * times of frames come from the exact rate, while the rounded duration serves as a lookup key and
 * for the truncated frame rate.
 */
#include "playout/video_mode.h"

namespace orvella {

namespace {

constexpr FieldOrder P = FieldOrder::Progressive;
constexpr FieldOrder T = FieldOrder::TopFirst;
constexpr FieldOrder B = FieldOrder::BottomFirst;

// NTSC 23.98 carries its 3:2 pulldown on the device, which takes the frames interleaved like NTSC.
constexpr VideoMode kModes[] = {
    {"ntsc", 720, 486, 333667, 30000, 1001, B, 10, 11},
    {"ntsc2398", 720, 486, 416667, 24000, 1001, B, 10, 11},
    {"pal", 720, 576, 400000, 25, 1, T, 12, 11},
    {"720p5994", 1280, 720, 166833, 60000, 1001, P, 1, 1},
    {"720p50", 1280, 720, 200000, 50, 1, P, 1, 1},
    {"720p60", 1280, 720, 166667, 60, 1, P, 1, 1},
    {"1080i5994", 1920, 1080, 333667, 30000, 1001, T, 1, 1},
    {"1080i50", 1920, 1080, 400000, 25, 1, T, 1, 1},
    {"1080i60", 1920, 1080, 333333, 30, 1, T, 1, 1},
    {"1080p2398", 1920, 1080, 417083, 24000, 1001, P, 1, 1},
    {"1080p24", 1920, 1080, 416667, 24, 1, P, 1, 1},
    {"1080p25", 1920, 1080, 400000, 25, 1, P, 1, 1},
    {"1080p2997", 1920, 1080, 333667, 30000, 1001, P, 1, 1},
    {"1080p30", 1920, 1080, 333333, 30, 1, P, 1, 1},
    {"1080p50", 1920, 1080, 200000, 50, 1, P, 1, 1},
    {"1080p5994", 1920, 1080, 166833, 60000, 1001, P, 1, 1},
    {"1080p60", 1920, 1080, 166667, 60, 1, P, 1, 1},
};

}  // namespace

int VideoMode::fieldBufferParity() const {
  switch (fields) {
    case FieldOrder::TopFirst: return 0;
    case FieldOrder::BottomFirst: return 1;
    case FieldOrder::Progressive: break;
  }
  return -1;
}

std::chrono::nanoseconds VideoMode::frameTime(int64_t n) const {
  // n * rateDen / rateNum seconds, split so that no product overflows for any run length.
  constexpr int64_t kSecond = 1'000'000'000;
  // Each full rateNum frames last exactly rateDen seconds, so just the rest is divided, once, and
  // rounding never adds up. At 30000/1001, frame 30001 gives whole 1 and rest 1: 1001 s plus
  // 33,366,666 ns.
  const int64_t whole = n / rateNum;
  const int64_t rest = n % rateNum;
  return std::chrono::nanoseconds(whole * rateDen * kSecond + rest * rateDen * kSecond / rateNum);
}

std::span<const VideoMode> videoModes() { return kModes; }

const VideoMode* findVideoMode(std::string_view name) {
  for (const VideoMode& m : kModes)
    if (name == m.name) return &m;
  return nullptr;
}

const VideoMode* findVideoMode(int32_t width, int32_t height, int64_t duration) {
  // The first match wins, so table order matters: 1920 x 1080 at 333667 fits both 1080i5994 and
  // 1080p2997.
  for (const VideoMode& m : kModes)
    if (m.width == width && m.height == height && m.duration == duration) return &m;
  return nullptr;
}

// Index 6 is 1080i5994; a row inserted or moved ahead of it silently changes the default.
const VideoMode& defaultVideoMode() { return kModes[6]; }

int framesPerSecond(int64_t duration) {
  return duration > 0 ? static_cast<int>(10'000'000 / duration) : 0;
}

}  // namespace orvella
