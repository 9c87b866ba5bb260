#include "render/render_math.h"

#include <cmath>
#include <limits>

int32_t RoundToInt(float x) {
  if (std::isnan(x)) return 0;
  // Stored to a float, so the sum is rounded to single precision before the floor.
  const float magnitude = std::floor(std::fabs(x) + 0.5f);
  if (magnitude >= 2147483648.0f) {
    return std::signbit(x) ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  const int32_t r = static_cast<int32_t>(magnitude);
  return x < 0 ? -r : r;
}

void MakeRect(QRect* out, int left, int top, int right, int bottom) {
  *out = QRect(left, top, right - left, bottom - top);
}

void MakeRectF(QRectF* out, float left, float top, float right, float bottom) {
  *out = QRectF(left, top, right - left, bottom - top);
}
