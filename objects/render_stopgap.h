#pragma once

// Stand-ins for the rounding and rotation helpers of the rendering folder, with the same names,
// signatures and results, until those reach this branch. Internal to objects/: replace this
// include by render/render_math.h and render/geometry.h and delete the file.

#include <cmath>
#include <cstdint>
#include <limits>

#include <QPoint>
#include <QPointF>

namespace {

// Half away from zero, the sum rounded to single precision first; NaN gives 0 and values beyond
// the int32 range give its ends.
inline int32_t RoundToInt(float x) {
  if (std::isnan(x)) return 0;
  const float magnitude = std::floor(std::fabs(x) + 0.5f);
  if (magnitude >= 2147483648.0f) {
    return std::signbit(x) ? std::numeric_limits<int32_t>::min()
                           : std::numeric_limits<int32_t>::max();
  }
  const int32_t r = static_cast<int32_t>(magnitude);
  return x < 0 ? -r : r;
}

// Clockwise on a y-down surface, whole degrees.
struct StopgapRotation {
  double cos;
  double sin;
};

inline StopgapRotation stopgapRotation(int angle) {
  const double radians = angle * 3.1415927 / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

inline void RotatePoint(QPoint* p, int angle) {
  const StopgapRotation r = stopgapRotation(angle);
  const double x = p->x();
  const double y = p->y();
  *p = QPoint(RoundToInt(static_cast<float>(r.cos * x - r.sin * y)),
              RoundToInt(static_cast<float>(r.cos * y + r.sin * x)));
}

inline void RotatePointF(QPointF* p, int angle) {
  const StopgapRotation r = stopgapRotation(angle);
  const double x = p->x();
  const double y = p->y();
  *p = QPointF(static_cast<float>(r.cos * x - r.sin * y),
               static_cast<float>(r.cos * y + r.sin * x));
}

inline void RotatePointAbout(QPoint* p, int cx, int cy, int angle) {
  QPoint q(p->x() - cx, p->y() - cy);
  RotatePoint(&q, angle);
  *p = QPoint(q.x() + cx, q.y() + cy);
}

inline void RotatePointFAbout(QPointF* p, float cx, float cy, int angle) {
  QPointF q(static_cast<float>(p->x() - cx), static_cast<float>(p->y() - cy));
  RotatePointF(&q, angle);
  *p = QPointF(static_cast<float>(q.x() + cx), static_cast<float>(q.y() + cy));
}

inline void RotateCornersAbout(QPoint corners[4], int cx, int cy, int angle) {
  for (int i = 0; i < 4; ++i) RotatePointAbout(&corners[i], cx, cy, angle);
}

}  // namespace
