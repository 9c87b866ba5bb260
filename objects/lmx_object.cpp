/*
 * Keeps an object's box in two forms, a logical rectangle that is independent of zoom and a
 * display rectangle at the page's zoom, and builds hit tests, moves and handle drawing on the
 * second. A change to the display rectangle is followed by UpdateLogicalRect and then
 * ComputeHandles, or the stored box and the cached handle squares go stale. Cached handles include
 * zoom and rotation but not scrolling, so the hit tests and drawing here subtract the scroll
 * offset at the moment of use.
 */
#include "objects/lmx_object.h"

#include <limits>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include "render/geometry.h"
#include "render/overlay_dc.h"
#include "render/render_math.h"

using orvella::CommandOffset;
using orvella::RectI;
using orvella::saturateToInt32;

namespace {

constexpr int32_t kHandleHalf = 4;            // handles are 8 × 8 squares round their centre
constexpr int32_t kRotationHandleRise = 25;   // centre of the rotation handle above the top edge
constexpr int32_t kUpdateMargin = 50;

// The sum is taken in 64 bits because two large edges could overflow 32. Division truncates
// towards zero, so -3 and 0 give -1.
int32_t half(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); }

// The remainder keeps the sign of its left operand, hence the added turn: -90 becomes 270, and 360
// becomes 0.
int32_t normalisedAngle(int32_t angle) { return ((angle % 360) + 360) % 360; }

RectI squareAt(const QPoint& centre) {
  return RectI{centre.x(), centre.y(), centre.x(), centre.y()}.inflated(kHandleHalf);
}

// The nine handle squares of a box, their centres turned about the box's centre by angle.
std::array<RectI, orvella::kHandleCount> handleSquares(const RectI& d, int32_t angle) {
  const int32_t cx = half(d.l, d.r);
  const int32_t cy = half(d.t, d.b);
  // Order matches the handle indices. For a box 0,0 to 100,50 the centre is (50, 25), handle 1
  // sits at (50, 0) and the rotation handle at (50, -25).
  const QPoint centres[orvella::kHandleCount] = {
      {d.l, d.t}, {cx, d.t}, {d.r, d.t}, {d.r, cy}, {d.r, d.b},
      {cx, d.b},  {d.l, d.b}, {d.l, cy},
      {cx, saturateToInt32(int64_t{d.t} - kRotationHandleRise)}};
  std::array<RectI, orvella::kHandleCount> squares;
  for (int i = 0; i < orvella::kHandleCount; ++i) {
    QPoint c = centres[i];
    // Only the centres turn. The squares are built afterwards, so they stay axis-aligned at any
    // angle.
    if (angle != 0) RotatePointAbout(&c, cx, cy, angle);
    squares[static_cast<size_t>(i)] = squareAt(c);
  }
  return squares;
}

QRectF toRectF(const RectI& r) { return QRectF(r.l, r.t, r.width(), r.height()); }

QPointF centreOf(const RectI& r) { return toRectF(r).center(); }

}  // namespace

CLMXObject::CLMXObject() = default;

CLMXObject::CLMXObject(orvella::ObjectPage* page) : page_(page) {}

void CLMXObject::store(orvella::ArchiveWriter& /*out*/) const {}

bool CLMXObject::load(orvella::ArchiveReader& /*in*/) { return true; }

float CLMXObject::zoom() const { return page_ ? page_->zoom() : 100.0f; }

QPoint CLMXObject::scrollOffset() const { return page_ ? page_->scrollOffset() : QPoint(); }

RectI CLMXObject::handle(int index) const {
  if (index < 0 || index >= orvella::kHandleCount) return {};
  return handles_[static_cast<size_t>(index)];
}

// Geometry --------------------------------------------------------------------------------------

void CLMXObject::LogicalToDisplay() {
  const float z = zoom();
  if (z == 100.0f) {
    displayRect_ = logicalRect_;
    return;
  }
  // Each edge is rounded by itself, so boxes that share a logical edge still meet on screen,
  // though equal widths may differ by a pixel: at zoom 33, 10 to 20 becomes 3 to 7 while 20 to 30
  // becomes 7 to 10. The handles are not refreshed here.
  const auto toDisplay = [z](int32_t v) { return RoundToInt(static_cast<float>(v) * z / 100.0f); };
  displayRect_ = {toDisplay(logicalRect_.l), toDisplay(logicalRect_.t), toDisplay(logicalRect_.r),
                  toDisplay(logicalRect_.b)};
}

namespace {

int32_t toLogical(int32_t v, float zoom) {
  // The product is formed in 64 bits, so a large coordinate cannot overflow before the division.
  // At zoom 50, 15 gives 30.
  return RoundToInt(static_cast<float>(int64_t{v} * 100) / zoom);
}

}  // namespace

void CLMXObject::DisplayToLogical(int32_t width, int32_t height) {
  const float z = zoom();
  if (z == 100.0f) {
    logicalRect_ = displayRect_;
    return;
  }
  // Only the top-left comes from the display rectangle. The size arrives in logical units and is
  // not scaled; at zoom 100 the plain copy above does not consult it.
  const int32_t l = toLogical(displayRect_.l, z);
  const int32_t t = toLogical(displayRect_.t, z);
  logicalRect_ = {l, t, saturateToInt32(int64_t{l} + width), saturateToInt32(int64_t{t} + height)};
}

void CLMXObject::UpdateLogicalRect(bool keepSize) {
  const float z = zoom();
  if (z == 100.0f) {
    logicalRect_ = displayRect_;
    return;
  }
  // Keeping the logical size stops moves from wearing it away through rounding. At zoom 33 a box
  // shown at 7 to 10 would convert back to 21 to 30, a width of 9 where the stored width was 10.
  if (keepSize) {
    DisplayToLogical(logicalRect_.width(), logicalRect_.height());
    return;
  }
  logicalRect_ = {toLogical(displayRect_.l, z), toLogical(displayRect_.t, z),
                  toLogical(displayRect_.r, z), toLogical(displayRect_.b, z)};
}

void CLMXObject::ComputeHandles() {
  // An object that cannot rotate gets upright handles even if it holds a rotation, as HitTest
  // treats it.
  handles_ = handleSquares(displayRect_, IsRotatable() ? GetRotation() : 0);
}

// Hits ------------------------------------------------------------------------------------------

bool CLMXObject::HitTest(int32_t x, int32_t y) const {
  // Angles are taken modulo 360 into [0, 360): a negative rotation is drawn rotated, so it is
  // hit rotated too.
  const int32_t angle = normalisedAngle(GetRotation());
  if (!IsRotatable() || angle == 0) {
    const QPoint s = scrollOffset();
    return displayRect_.translated(-s.x(), -s.y()).contains(x, y);
  }
  return HitRotatedBox(x, y, angle);
}

bool CLMXObject::HitRotatedBox(int32_t x, int32_t y, int32_t angle) const {
  const QPoint s = scrollOffset();
  const RectI r = displayRect_.translated(-s.x(), -s.y());
  QPoint corners[4] = {{r.l, r.t}, {r.r, r.t}, {r.r, r.b}, {r.l, r.b}};
  // The corners run round the perimeter so that the polygon does not cross itself. The scroll
  // offset is already off, so the turn is about the centre on the surface.
  RotateCornersAbout(corners, half(r.l, r.r), half(r.t, r.b), angle);
  QPolygonF quad;
  for (const QPoint& c : corners) quad << QPointF(c);
  // The pixel's centre, so that an unrotated box hits exactly the pixels the rectangle test does.
  return quad.containsPoint(QPointF(x + 0.5, y + 0.5), Qt::WindingFill);
}

int CLMXObject::HitHandle(int32_t x, int32_t y) const {
  const QPoint s = scrollOffset();
  // Reads the squares cached by the last ComputeHandles. Where squares overlap on a small box the
  // lowest index wins, so the rotation handle is tried last.
  for (int i = 0; i < orvella::kHandleCount; ++i) {
    if (handles_[static_cast<size_t>(i)].translated(-s.x(), -s.y()).contains(x, y)) return i;
  }
  return -1;
}

RectI CLMXObject::GetUpdateRect() const {
  if (!page_) return {};
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  // Adding the origin turns surface coordinates into view coordinates. On an upright box the
  // rotation handle reaches 25 + 4 = 29 above the top edge, within the margin of 50.
  const RectI view = displayRect_.translated(o.x() - s.x(), o.y() - s.y()).inflated(kUpdateMargin);
  return orvella::intersect(view, page_->pageRect().inflated(1));
}

// Commands --------------------------------------------------------------------------------------

bool CLMXObject::ApplyCommand(const orvella::CommandValue& value, int32_t code) {
  switch (code) {
    case orvella::kCmdSetDisplayRect: {
      const RectI* rect = std::get_if<RectI>(&value);
      if (!rect) return false;
      if (keepsSizeOnMove()) {
        // Only the top-left of the given rectangle counts: a box at (10, 10) sent to (30, 5) moves
        // by (20, -5). The virtual moveBy lets a subclass carry along what it holds.
        moveBy(saturateToInt32(int64_t{rect->l} - displayRect_.l),
               saturateToInt32(int64_t{rect->t} - displayRect_.t));
        return true;
      }
      displayRect_ = *rect;
      UpdateLogicalRect(true);
      ComputeHandles();
      return true;
    }
    case orvella::kCmdNudgeRight:
    case orvella::kCmdNudgeLeft:
    case orvella::kCmdNudgeUp:
    case orvella::kCmdNudgeDown: {
      // The offset is already signed, so the four codes share one path; the code matters only to a
      // nudgeStep override.
      const CommandOffset* offset = std::get_if<CommandOffset>(&value);
      if (!offset) return false;
      const CommandOffset step = nudgeStep(code, *offset);
      moveBy(step.dx, step.dy);
      return true;
    }
    case orvella::kCmdRotation: {
      const int32_t* degrees = std::get_if<int32_t>(&value);
      // The comparison is on raw degrees, so 360 on an object at 0 counts as a change. Reporting
      // false for an equal angle keeps the cached image.
      if (!IsRotatable() || !degrees || *degrees == rotation_) return false;
      rotation_ = *degrees;
      dropEditorImage();
      UpdateLogicalRect(true);
      ComputeHandles();
      return true;
    }
    default:
      return false;
  }
}

void CLMXObject::moveBy(int32_t dx, int32_t dy) {
  displayRect_ = displayRect_.translated(dx, dy);
  UpdateLogicalRect(true);
  ComputeHandles();
}

void CLMXObject::CentreInPage() {
  if (!page_) return;
  const QPoint s = page_->scrollOffset();
  const RectI area = page_->pageRect();
  const RectI& d = displayRect_;
  // With scroll 100, a page 800 wide and a box from 40 to 140, dx is 100 + 400 - 50 - 40 = 410.
  // The box then starts at 450 and its middle is at 500, the middle of the visible part.
  const int64_t dx = int64_t{s.x()} + area.width() / 2 - d.width() / 2 - d.l;
  const int64_t dy = int64_t{s.y()} + area.height() / 2 - d.height() / 2 - d.t;
  if (dx == 0 && dy == 0) return;
  // d refers to displayRect_ itself, but translated yields a separate rectangle, so the command's
  // value does not change while it is being applied.
  ApplyCommand(d.translated(saturateToInt32(dx), saturateToInt32(dy)), orvella::kCmdSetDisplayRect);
}

void CLMXObject::BringIntoView() {
  // Must come first, since the visibility test reads the display rectangle.
  LogicalToDisplay();
  if (!page_ || page_->IsRectVisible(displayRect_)) return;
  CentreInPage();
  UpdateLogicalRect(true);
}

// Drawing ---------------------------------------------------------------------------------------

void CLMXObject::DrawHandles() {
  QPainter* p = page_ ? page_->drawingSurface() : nullptr;
  if (!p) return;
  const RectI page = page_->pageRect();
  const RectI area{0, 0, page.width(), page.height()};
  const QPoint s = page_->scrollOffset();
  const auto onSurface = [&s](const RectI& r) { return r.translated(-s.x(), -s.y()); };

  // The clip, hint, brush and pen set below would otherwise leak into whatever is painted next on
  // the shared surface.
  p->save();
  p->setClipRect(toRectF(area));
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setBrush(QColor::fromRgba(0xFF000000));
  p->setPen(QPen(QColor::fromRgba(0xFFFFFFFF), 2));
  const auto drawIfVisible = [&](const RectI& square, bool round) {
    if (!orvella::intersects(square, area)) return;
    if (round) {
      p->drawEllipse(toRectF(square));
    } else {
      p->drawRect(toRectF(square));
    }
  };

  if (IsRotatable()) {
    const RectI rotationHandle = onSurface(handles_[orvella::kRotationHandle]);
    // Drawn before the circle and the top-middle handle so that both cover the ends of the line.
    p->drawLine(centreOf(onSurface(handles_[1])), centreOf(rotationHandle));
    drawIfVisible(rotationHandle, true);
  }
  // Square handles are always drawn upright.
  const bool round = HasRoundHandles();
  const std::array<RectI, orvella::kHandleCount> squares =
      round ? handles_ : handleSquares(displayRect_, 0);
  // Stops short of index 8, as the rotation handle has been drawn above.
  for (int i = 0; i < orvella::kRotationHandle; ++i) {
    drawIfVisible(onSurface(squares[static_cast<size_t>(i)]), round);
  }
  p->restore();
}

void CLMXObject::DrawImage(const stImage& image, QPainter* surface) const {
  if (!surface || !image.pixels || image.width <= 0 || image.height <= 0) return;
  // The row length in bytes is four times the width and must fit an int.
  if (image.width > std::numeric_limits<int32_t>::max() / 4) return;
  // Wraps the pixels without copying them.
  const QImage wrapped(reinterpret_cast<const uchar*>(image.pixels), image.width, image.height,
                       image.width * 4, QImage::Format_ARGB32_Premultiplied);
  const QPoint s = scrollOffset();
  surface->drawImage(QPoint(image.x - s.x(), image.y - s.y()), wrapped);
}

void CLMXObject::DrawPathOutline(QBufferDC& dc, const QPainterPath& path) {
  // Every figure is closed back to its start, open ones included.
  QPainterPath closed;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        // A new figure begins, so the previous one is closed first. The last has no move after it
        // and is closed after the loop.
        if (i > 0) closed.closeSubpath();
        closed.moveTo(e.x, e.y);
        break;
      case QPainterPath::LineToElement:
        closed.lineTo(e.x, e.y);
        break;
      case QPainterPath::CurveToElement:
        // A cubic takes three elements: this one holds the first control point, the next two the
        // second control point and the end. Skipping them keeps the loop from meeting them again;
        // a curve cut short is left out.
        if (i + 2 < path.elementCount()) {
          const QPainterPath::Element c2 = path.elementAt(i + 1);
          const QPainterPath::Element end = path.elementAt(i + 2);
          closed.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
          i += 2;
        }
        break;
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  closed.closeSubpath();
  // Black over the context's white inverts what lies under it, so it shows on any content.
  dc.setPen(QPen(Qt::black, 1));
  dc.drawPath(closed);
}

// Resizing --------------------------------------------------------------------------------------

RectI CLMXObject::resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const {
  const auto add = [](int32_t edge, int32_t d) { return saturateToInt32(int64_t{edge} + d); };
  RectI r = start;
  // The opposite edges stay put, so a drag past them inverts the box: handle 0 on 0 to 100 with dx
  // 120 gives left 120 and right 100. The rotation handle changes nothing.
  switch (handle) {
    case 0: r.l = add(r.l, dx); r.t = add(r.t, dy); break;
    case 1: r.t = add(r.t, dy); break;
    case 2: r.r = add(r.r, dx); r.t = add(r.t, dy); break;
    case 3: r.r = add(r.r, dx); break;
    case 4: r.r = add(r.r, dx); r.b = add(r.b, dy); break;
    case 5: r.b = add(r.b, dy); break;
    case 6: r.l = add(r.l, dx); r.b = add(r.b, dy); break;
    case 7: r.l = add(r.l, dx); break;
    default: break;
  }
  return r;
}

QPainterPath CLMXObject::resizeOutline(const RectI& /*start*/, const RectI& rect) const {
  QPainterPath path;
  path.moveTo(rect.l, rect.t);
  path.lineTo(rect.r, rect.t);
  path.lineTo(rect.r, rect.b);
  path.lineTo(rect.l, rect.b);
  path.closeSubpath();
  return path;
}

bool CLMXObject::TrackResize(const RectI& rect) {
  if (rect == displayRect_) return false;
  // The logical rectangle and handles still describe the old box here. UpdateLogicalRect needs
  // false to carry the new size over at zooms other than 100.
  displayRect_ = rect;
  return true;
}

void CLMXObject::RenderOutputFrame(QPainter* surfaceA, QPainter* surfaceB, int32_t width, int32_t height) {
  float sx = 1.0f, sy = 1.0f;
  // The aspect factors depend on the output height alone; the width is only passed on.
  PixelAspectForHeight(height, &sx, &sy);
  RenderScaled(surfaceA, surfaceB, width, height, sx, sy);
}
