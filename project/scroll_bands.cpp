#include "project/scroll_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvella {

namespace {

// Truncation toward zero that stays defined for the band values of any file: NaN gives 0 and
// values beyond the int32 range give its ends.
int32_t truncToInt32(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(v), kMin, kMax));
}

int32_t saturated(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t bandScrollPosition(const ScrollBands& bands, int32_t extent) {
  const double half = extent * 0.5;
  return truncToInt32(bands.index * half + half * bands.fraction);
}

int32_t bandScrollMaximum(const ScrollBands& bands, int32_t extent) {
  return truncToInt32(extent * 0.5 * bands.count);
}

bool takeScrollPosition(ScrollBands* bands, int32_t* scroll, int32_t position, int32_t extent) {
  // A view under 2 pixels (minimised) has no bands to speak of: everything is band 0.
  const int32_t half = extent / 2;
  const int32_t band = half > 0 ? position / half : 0;
  if (band == bands->index && position == *scroll) return false;
  bands->index = band;
  *scroll = position;
  bands->fraction = half > 0 ? static_cast<float>((position % half) / (extent * 0.5)) : 0.0f;
  return true;
}

bool bandsToShow(ScrollBands* bands, int32_t scroll, int32_t start, int32_t end, int32_t extent) {
  const int64_t visibleEnd = int64_t{extent} + scroll;
  if (end < visibleEnd && start > scroll) return false;
  const int32_t half = extent / 2;
  if (half <= 0) return false;
  if (end < visibleEnd) {
    // The span begins before the visible part: its start becomes the visible edge.
    bands->index = std::max(start / half, 0);
    bands->count = std::max(saturated(int64_t{bands->index} + 2), bands->count);
  } else {
    // It ends beyond the visible part: its end comes into the band before the last one.
    const int32_t b = std::max(end / half, 1);
    bands->index = b - 1;
    bands->count = std::max(saturated(int64_t{b} + 1), bands->count);
  }
  bands->fraction = 0.0f;
  return true;
}

}  // namespace orvella
