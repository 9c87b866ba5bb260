#pragma once

// The straight edges of a path: lines as they are, curves cut into chords that stray at most
// flatness (in pixels) from them, and every subpath closed, as a filled path is taken.

#include <algorithm>
#include <cmath>

#include <QPainterPath>
#include <QPointF>

namespace orvella {

// Calls line(x0, y0, x1, y1) for each edge of the path moved by offset.
template <class LineFn>
void forEachChord(const QPainterPath& path, QPointF offset, double flatness, int maxCurvePieces,
                  LineFn&& line) {
  const double dx = offset.x(), dy = offset.y();
  QPointF start, at;
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p(e.x + dx, e.y + dy);
    if (e.type == QPainterPath::MoveToElement) {
      line(at.x(), at.y(), start.x(), start.y());
      start = at = p;
    } else if (e.type == QPainterPath::CurveToElement && i + 2 < count) {
      const QPainterPath::Element e2 = path.elementAt(i + 1), e3 = path.elementAt(i + 2);
      const QPointF c1 = p, c2(e2.x + dx, e2.y + dy), end(e3.x + dx, e3.y + dy);
      i += 2;
      // The second differences bound how far the chords stray from the curve.
      const QPointF d1 = at - 2 * c1 + c2, d2 = c1 - 2 * c2 + end;
      const double bend =
          std::sqrt(std::max(QPointF::dotProduct(d1, d1), QPointF::dotProduct(d2, d2)));
      const int pieces = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / flatness))),
                                    1, maxCurvePieces);
      QPointF from = at;
      for (int k = 1; k <= pieces; ++k) {
        const double t = static_cast<double>(k) / pieces, u = 1.0 - t;
        const QPointF to = k == pieces ? end
                                       : u * u * u * at + 3 * u * u * t * c1 + 3 * u * t * t * c2 +
                                             t * t * t * end;
        line(from.x(), from.y(), to.x(), to.y());
        from = to;
      }
      at = end;
    } else {
      line(at.x(), at.y(), p.x(), p.y());
      at = p;
    }
  }
  line(at.x(), at.y(), start.x(), start.y());
}

}  // namespace orvella
