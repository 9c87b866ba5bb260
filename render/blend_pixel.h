#pragma once

// The straight-alpha "over" of one pixel and the opacity scaling before it: the reference every
// row form of the blend gives the bytes of, and the tail of each row.

#include <cstdint>

namespace orvella::blend {

inline uint32_t over(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 0) return dst;
  if ((dst >> 24) == 0 || a == 255) return src;
  const uint32_t na = 255 - a;
  const uint32_t b = ((src & 0xff) * a + (dst & 0xff) * na) / 255;
  const uint32_t g = (((src >> 8) & 0xff) * a + ((dst >> 8) & 0xff) * na) / 255;
  const uint32_t r = (((src >> 16) & 0xff) * a + ((dst >> 16) & 0xff) * na) / 255;
  const uint32_t alpha = 255 - (255 - (dst >> 24)) * na / 255;
  return b | g << 8 | r << 16 | alpha << 24;
}

// The opacity variant is "over" of the source with its alpha scaled first: the cases agree
// (a = 0 gives dst, a clear destination gets the colour with alpha a).
inline uint32_t withOpacity(uint32_t src, uint32_t opacity) {
  return (src & 0x00ffffff) | (opacity * (src >> 24) / 255) << 24;
}

// The row forms: n pixels of s over d, s's alpha first scaled by opacity unless it is 255. Every
// form gives the bytes of over() and withOpacity().
inline constexpr int kRowPlain = 0;
inline constexpr int kRowSse2 = 1;
inline constexpr int kRowAvx2 = 2;    // eight pixels a step
inline constexpr int kRowAvx512 = 3;  // sixteen, with AVX-512 F and BW

// Whether this processor (and system) runs the form; the best one it runs within the
// instruction-set cap (cpuLevel()).
bool rowFormSupported(int form);
int bestRowForm();
// The row in the form, which must be supported.
void blendRowAs(int form, uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity);

// The wide forms, each in the only file built with its instruction set's flags.
void blendRowAvx2(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity);
void blendRowAvx512(uint32_t* d, const uint32_t* s, int64_t n, uint32_t opacity);

}  // namespace orvella::blend
