/*
 * Draws the icons with vector shapes instead of loading pictures. transitionIcon prepares a
 * transparent square, scales the painter to a 48-unit design and calls drawType, which paints the
 * old picture's pane, the new picture's share of it and the outline. Related transitions have
 * neighbouring numbers, and drawType computes directions and variants from them, so renumbering
 * the types would change the drawings. holdIcon works apart from this, directly in 32 pixels.
 */
#include "ui/transition_icons.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

namespace orvella {

namespace {

const QColor kOld(0x2F, 0x5D, 0x8C);
const QColor kNew(0xF0, 0xA0, 0x30);
const QColor kLine(0x1D, 0x2B, 0x3A);
// It runs from 6 to 42 across and 9 to 39 down, with its centre at (24, 24). Several cases below
// use literal positions and cell sizes that fit these numbers, so they have to change together.
const QRectF kPane(6, 9, 36, 30);  // the picture's area in the 48-unit design

// The two points must differ, as their distance is a divisor. The painter is left with no pen and
// a white brush.
void arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
  // d is the unit direction and n is perpendicular to it. An arrow to the right ending at (31, 24)
  // gets its tip at (33.5, 24) and its back corners at (28, 27.5) and (28, 20.5).
  const QPointF n(-d.y(), d.x());
  QPainterPath head;
  head.moveTo(to + d * 2.5);
  head.lineTo(to - d * 3 + n * 3.5);
  head.lineTo(to - d * 3 - n * 3.5);
  head.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(head);
}

// Direction 0 down, 1 left, 2 right, 3 up: where the new picture moves.
QRectF partFrom(int direction, qreal fraction) {
  // The new picture enters from the side opposite to its movement. Moving left with fraction 0.55,
  // it covers 36 * 0.55 = 19.8 units at the right, from 22.2 to 42.
  const QRectF r = kPane;
  switch (direction) {
    case 0: return QRectF(r.left(), r.top(), r.width(), r.height() * fraction);
    case 1: return QRectF(r.right() - r.width() * fraction, r.top(), r.width() * fraction, r.height());
    case 2: return QRectF(r.left(), r.top(), r.width() * fraction, r.height());
    default: return QRectF(r.left(), r.bottom() - r.height() * fraction, r.width(), r.height() * fraction);
  }
}

void directionArrow(QPainter& p, int direction) {
  const QPointF c = kPane.center();
  // Same order as in partFrom; y grows downwards, so (0, 1) is down. The index is not checked, so
  // direction has to be 0 to 3.
  const QPointF dirs[4] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
  const QPointF d = dirs[direction];
  arrow(p, c - d * 7, c + d * 7);
}

void stripes(QPainter& p, bool horizontal, int count, bool random) {
  // A fixed pattern, so the icon comes out the same each time. A 1 fills its whole band and a 0
  // skips it; without random, half of each band is filled, 3 of 6 units for five horizontal ones.
  static const qreal kRandom[] = {1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < count; ++i) {
    const qreal part = random ? kRandom[i % 12] : 0.5;
    if (part <= 0) continue;
    QRectF r = horizontal ? QRectF(kPane.left(), kPane.top() + kPane.height() * i / count, kPane.width(),
                                   kPane.height() / count * part)
                          : QRectF(kPane.left() + kPane.width() * i / count, kPane.top(),
                                   kPane.width() / count * part, kPane.height());
    p.fillRect(r, kNew);
  }
}

void drawType(QPainter& p, int type) {
  p.fillRect(kPane, kOld);
  switch (type) {
    case 0:  // roll: the page moves up
    case 1:  // crawl: it moves left
      // The three bars lie at y 14, 22 and 30 and end at x 36, leaving room for the upward arrow
      // at 39. The crawl's blocks end at y 26, above their arrow at 33.
      for (int i = 0; i < 3; ++i) {
        if (type == 0) p.fillRect(QRectF(12, 14 + i * 8, 24, 3), kNew);
        else p.fillRect(QRectF(10 + i * 10, 21, 7, 5), kNew);
      }
      if (type == 0) arrow(p, QPointF(39, 34), QPointF(39, 14));
      else arrow(p, QPointF(38, 33), QPointF(14, 33));
      break;
    case 2:  // no transition
      p.setPen(QPen(QColor(0xD0, 0x40, 0x40), 3));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(kPane.center(), 9, 9);
      // 6.4 is about 9 / sqrt(2), so the slash ends on the circle.
      p.drawLine(kPane.center() + QPointF(-6.4, 6.4), kPane.center() + QPointF(6.4, -6.4));
      break;
    case 3:  // cut
      p.fillRect(QRectF(kPane.center().x(), kPane.top(), kPane.width() / 2, kPane.height()), kNew);
      p.setPen(QPen(Qt::white, 1.5));
      p.drawLine(QPointF(kPane.center().x(), kPane.top()), QPointF(kPane.center().x(), kPane.bottom()));
      break;
    case 4: {  // fade
      QLinearGradient g(kPane.topLeft(), kPane.topRight());
      g.setColorAt(0, kOld);
      g.setColorAt(1, kNew);
      p.fillRect(kPane, g);
      break;
    }
    case 5:  // dissolve
      // The remainder scatters the cells without random numbers: (0, 0) gives 0 and (1, 1) gives
      // 21, both painted, while (1, 0) gives 7 and stays old.
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
          if ((x * 7 + y * 13 + x * y) % 3 == 0)
            p.fillRect(QRectF(kPane.left() + x * kPane.width() / 7, kPane.top() + y * 5, kPane.width() / 7, 5), kNew);
      break;
    case 6: case 7: case 8: case 9: {  // pushes: both pictures move
      const int direction = type - 6;
      p.fillRect(partFrom(direction, 0.55), kNew);
      directionArrow(p, direction);
      break;
    }
    case 10: case 11: stripes(p, type == 10, 5, false); break;
    case 12: case 13:  // checkerboards
      // Cells are 6 x 7.5 units. Type 12 fills the right 3 units of every other cell, type 13 the
      // lower 4.5.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
          if ((x + y) % 2 == 0)
            p.fillRect(QRectF(kPane.left() + x * 6 + (type == 12 ? 3 : 0), kPane.top() + y * 7.5 + (type == 13 ? 3 : 0),
                              type == 12 ? 3 : 6, type == 13 ? 4.5 : 7.5),
                       kNew);
      break;
    case 14: case 15:  // combs: teeth from both sides
      // Teeth reach past the middle so that they interlock: horizontal ones cover 6 to 28 from the
      // left and 20 to 42 from the right.
      for (int i = 0; i < 6; ++i) {
        const bool fromStart = i % 2 == 0;
        if (type == 14)
          p.fillRect(QRectF(fromStart ? kPane.left() : kPane.center().x() - 4, kPane.top() + i * 5, kPane.width() / 2 + 4, 5), kNew);
        else
          p.fillRect(QRectF(kPane.left() + i * 6, fromStart ? kPane.top() : kPane.center().y() - 3, 6, kPane.height() / 2 + 3), kNew);
      }
      break;
    case 16: case 17: stripes(p, type == 16, 12, true); break;
    case 18: case 19: case 20: case 21: {  // wipes: an edge moves across
      const int direction = type - 18;
      const QRectF part = partFrom(direction, 0.55);
      p.fillRect(part, kNew);
      p.setPen(QPen(Qt::white, 1.5));
      // The white line marks the leading edge, the side of the new part that faces the direction
      // of movement.
      if (direction == 0) p.drawLine(part.bottomLeft(), part.bottomRight());
      else if (direction == 1) p.drawLine(part.topLeft(), part.bottomLeft());
      else if (direction == 2) p.drawLine(part.topRight(), part.bottomRight());
      else p.drawLine(part.topLeft(), part.topRight());
      directionArrow(p, direction);
      break;
    }
    case 22:  // box in
      p.fillRect(kPane, kNew);
      p.fillRect(kPane.adjusted(9, 8, -9, -8), kOld);
      break;
    case 23:  // box out
      p.fillRect(kPane.adjusted(9, 8, -9, -8), kNew);
      break;
    case 24: {  // plus
      const QPointF c = kPane.center();
      p.fillRect(QRectF(c.x() - 4, kPane.top() + 4, 8, kPane.height() - 8), kNew);
      p.fillRect(QRectF(kPane.left() + 5, c.y() - 4, kPane.width() - 10, 8), kNew);
      break;
    }
    case 25: case 26: case 27: case 28: case 29: case 30: {  // wedge and wheels
      // Clip, pen and brush must not leak into the outline drawn at the end, hence the save and
      // restore.
      p.save();
      p.setClipRect(kPane);
      p.setPen(Qt::NoPen);
      p.setBrush(kNew);
      // The radius of 26 exceeds the pane's half diagonal of about 23.4, so the sectors reach into
      // the corners and the clip trims them.
      const QRectF circle(kPane.center().x() - 26, kPane.center().y() - 26, 52, 52);
      if (type == 25) {
        // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // sector runs from 55 to 125 degrees, centred on twelve o'clock.
        p.drawPie(circle, 90 * 16 - 35 * 16, 70 * 16);
      } else {
        const int spokes[] = {1, 2, 3, 4, 8};
        const int n = spokes[type - 26];
        // The negative span turns clockwise. With three spokes the sectors start at 90, -30 and
        // -150 degrees and each covers 150 / 3 + 10 = 60.
        for (int i = 0; i < n; ++i) p.drawPie(circle, (90 - i * 360 / n) * 16, -(150 / n) * 16 - 16 * 10);
      }
      p.restore();
      break;
    }
    case 31: case 32: case 33: case 34: {  // splits
      // 31 and 32 have a horizontal middle band 12 units high, 33 and 34 a vertical one 14 wide.
      // Odd types keep the old picture in the middle, even ones put the new one there.
      const bool horizontal = type <= 32;
      const bool in = type % 2 == 1;
      const QRectF middle = horizontal ? kPane.adjusted(0, 9, 0, -9) : kPane.adjusted(11, 0, -11, 0);
      if (in) {
        p.fillRect(kPane, kNew);
        p.fillRect(middle, kOld);
      } else {
        p.fillRect(middle, kNew);
      }
      break;
    }
    default: break;
  }
  // Drawn last so that no fill covers it. The brush has to be cleared, as the white one left by
  // arrow would fill the whole pane.
  p.setPen(QPen(kLine, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(kPane);
}

}  // namespace

QImage transitionIcon(int type, int size) {
  if (type < 0 || type >= kEffectTypeCount || size <= 0) return QImage();
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  // Pen widths scale too: at size 96 everything is drawn twice as large.
  p.scale(size / 48.0, size / 48.0);
  drawType(p, type);
  return image;
}

QImage holdIcon(int index) {
  if (index < 0 || index > 1) return QImage();
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(kLine, 1.2));
  if (index == 0) {
    // Blink: a lamp with rays.
    p.setBrush(kNew);
    p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
    // Eight rays, 45 degrees apart, run from radius 9 to 13, clear of the lamp's 6.5. The first
    // goes from (25, 16) to (29, 16).
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      p.drawLine(QPointF(16 + 9 * std::cos(a), 16 + 9 * std::sin(a)), QPointF(16 + 13 * std::cos(a), 16 + 13 * std::sin(a)));
    }
  } else {
    // Animation: a film strip with a play mark.
    p.setBrush(kOld);
    p.drawRoundedRect(QRectF(4, 7, 24, 18), 2, 2);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The holes start at x 6, 10.5, 15, 19.5 and 24, and both rows sit 1.5 units inside the
    // strip's edges at y 7 and 25.
    for (int i = 0; i < 5; ++i) {
      p.drawRect(QRectF(6 + i * 4.5, 8.5, 2.2, 2.2));
      p.drawRect(QRectF(6 + i * 4.5, 21.3, 2.2, 2.2));
    }
    QPainterPath play;
    play.moveTo(13, 12.5);
    play.lineTo(20.5, 16);
    play.lineTo(13, 19.5);
    play.closeSubpath();
    p.setBrush(kNew);
    p.drawPath(play);
  }
  return image;
}

}  // namespace orvella
