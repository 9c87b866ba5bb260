// A test-only writer of small AVI files with one video stream, laid out as Video for Windows
// writes them: RIFF "AVI " with hdrl (avih, strl with strh and a BITMAPINFOHEADER strf), movi
// with one chunk per frame, and an idx1 index. Plain C++.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvella::test {

constexpr uint32_t fourCc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

struct AviVideo {
  int width = 0;
  int height = 0;
  int bitCount = 24;
  uint32_t compression = 0;  // 0 for uncompressed DIBs, else a four-character code
  uint32_t rate = 30;
  uint32_t scale = 1;
  std::vector<uint32_t> palette;  // 8-bit: the colour table as 0x00RRGGBB, its size the used count
  std::vector<std::vector<uint8_t>> frames;  // each chunk's bytes as stored
};

std::vector<uint8_t> aviFile(const AviVideo& video);

// A DIB's stored bytes from rows given top first, bytesPerPixel each: rows bottom-up, each padded
// to a multiple of 4 bytes.
std::vector<uint8_t> dibBytes(std::span<const uint8_t> topDownRows, int width, int height,
                              int bytesPerPixel);

}  // namespace orvella::test
