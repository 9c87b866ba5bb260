#pragma once

// The output's video modes: one fixed table of what the DeckLink sink can play, each with its
// exact frame rate and its field order. Interlacing and field order come from the mode, never
// from the frame width. Plain C++.

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvella {

enum class FieldOrder { Progressive, TopFirst, BottomFirst };

struct VideoMode {
  const char* name;   // the DeckLink sink's mode name, e.g. "1080i5994"; also stored in "board.ini"
  int32_t width;
  int32_t height;
  int64_t duration;   // frame duration in 100 ns units, as the board record stores it
  int32_t rateNum;    // exact frames per second: rateNum / rateDen
  int32_t rateDen;
  FieldOrder fields;
  int32_t aspectNum;  // pixel aspect ratio
  int32_t aspectDen;

  bool interlaced() const { return fields != FieldOrder::Progressive; }
  // The parity of the top-down frame rows taken from the field buffer: the field shown first in
  // time (0, the top field, on 1080i and PAL; 1 on NTSC). The canvas gives the other rows.
  // -1 for progressive modes.
  int fieldBufferParity() const;
  // Start of frame n after frame 0, from the exact rate (no drift from the 100 ns duration).
  std::chrono::nanoseconds frameTime(int64_t n) const;
  std::chrono::nanoseconds framePeriod() const { return frameTime(1); }
};

std::span<const VideoMode> videoModes();
const VideoMode* findVideoMode(std::string_view name);
// The first mode of the table with this size and duration (the interlaced one where a
// progressive mode has the same numbers).
const VideoMode* findVideoMode(int32_t width, int32_t height, int64_t duration);
// 1080i 59.94: the board record's defaults.
const VideoMode& defaultVideoMode();

// trunc(10 000 000 / duration): 29 for 29.97, 59 for 59.94, 25 for 25; 0 for a duration of 0 or less.
int framesPerSecond(int64_t duration);

}  // namespace orvella
