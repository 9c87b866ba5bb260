#pragma once

// The rounding and rectangle helpers every rendering routine shares.
//
// Rectangle conventions: a rectangle given by its edges (left, top, right, bottom; right and bottom
// exclusive) is an orvella::EdgeRect; one given as {x, y, width, height} is a QRect or QRectF built
// from its size (QRect(x, y, w, h)), never from its inclusive right() and bottom(). Points are
// QPoint and QPointF, paths QPainterPath.

#include <cstdint>

#include <QRect>
#include <QRectF>

namespace orvella {

struct EdgeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const EdgeRect&) const = default;
};

}  // namespace orvella

// Half away from zero: floor(x + 0.5) for x >= 0, else -floor(-x + 0.5), the sum rounded to single
// precision first. NaN gives 0; values beyond the int32 range give its ends.
int32_t RoundToInt(float x);

// {x, y, width, height} from the four edges: width = right - left, height = bottom - top.
void MakeRect(QRect* out, int left, int top, int right, int bottom);
void MakeRectF(QRectF* out, float left, float top, float right, float bottom);
