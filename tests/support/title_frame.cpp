/*
 * Draws a synthetic title into a transparent pixel buffer. Each of two text lines is a row of
 * glyph cells, and each glyph is a few random segments. Every pixel near a glyph takes its colour
 * and alpha from its distance to the nearest segment.
 */
#include "tests/support/title_frame.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace orvella::test {

namespace {

struct Segment {
  float x0, y0, x1, y1;
};

// Projects the point onto the segment and clamps to its ends: for (0,0)-(10,0) and the point
// (13,4), t is 1.3, clamped to 1, and the distance is 5. A zero-length segment keeps t at 0
// instead of dividing by zero.
float distanceTo(const Segment& s, float px, float py) {
  const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

std::vector<uint8_t> titleFrame(int width, int height, uint32_t seed) {
  std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4, 0);
  std::mt19937 rng(seed);
  const int glyphH = std::max(8, height / 18);
  const int glyphW = glyphH * 3 / 5;
  const float half = std::max(1.0f, glyphH / 20.0f);  // half the stroke width
  const float edge = 2.5f * half;                     // the soft dark edge around it
  // Reaches past the soft edge so that it is not cut off: height 1080 gives glyphH 60, half 3,
  // edge 7.5 and margin 12.
  const int margin = static_cast<int>(half + edge) + 2;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> strokes(2, 4);

  for (int line = 0; line < 2; ++line) {
    const int top = height * 3 / 4 + line * (glyphH + glyphH / 3) - glyphH;
    for (int left = width / 8; left + glyphW < width * 7 / 8; left += glyphW + glyphW / 4) {
      if (unit(rng) < 0.15f) continue;  // a space
      std::vector<Segment> glyph;
      for (int k = strokes(rng); k > 0; --k) {
        // Braced initializers are evaluated left to right, which fixes the order of the random
        // draws.
        glyph.push_back({left + unit(rng) * glyphW, top + unit(rng) * glyphH,
                         left + unit(rng) * glyphW, top + unit(rng) * glyphH});
      }
      for (int y = std::max(0, top - margin); y < std::min(height, top + glyphH + margin); ++y) {
        for (int x = std::max(0, left - margin); x < std::min(width, left + glyphW + margin);
             ++x) {
          float d = 1e9f;
          for (const Segment& s : glyph) d = std::min(d, distanceTo(s, x + 0.5f, y + 0.5f));
          const float text = std::clamp(half + 0.5f - d, 0.0f, 1.0f);
          const float dark = std::clamp((half + edge - d) / edge, 0.0f, 1.0f) * 0.7f;
          const float alpha = std::max(text, dark);
          if (alpha <= 0) continue;
          uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
          const uint8_t a = static_cast<uint8_t>(std::lround(alpha * 255));
          if (a <= p[3]) continue;  // a neighbour glyph already covers it more
          // Alpha is stored separately, so the white share is divided by it: text 0.5 under alpha
          // 0.7 gives grey 182.
          const uint8_t grey = static_cast<uint8_t>(std::lround(255 * text / alpha));
          p[0] = p[1] = p[2] = grey;
          p[3] = a;
        }
      }
    }
  }
  return frame;
}

}  // namespace orvella::test
