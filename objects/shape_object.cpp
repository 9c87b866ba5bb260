/*
 * Implements the shape object in two coordinate sets: the logical box and adjustment point, which
 * are stored and used for playout, and their display copies at the current zoom, which the editor
 * changes and draws. A geometry edit alters the display copies, drops the cached editor image and
 * calls UpdateLogicalRect to carry the result back; LogicalToDisplay goes the other way. The next
 * draw renders the missing image anew. Playout renders from the logical geometry, per frame in
 * RenderScaled or once into a scroll image that RenderScrollBand cuts up. Both record formats pass
 * through one struct, Stored.
 */
#include "objects/shape_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

#include "objects/record_fields.h"
#include "platform/archive.h"
#include "platform/brush.h"
#include "records/record_bytes.h"
#include "render/geometry.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"
#include "render/render_math.h"
#include "render/shape_image.h"
#include "render/shape_path.h"
#include "render/text_layout.h"

using orvella::RectI;
using orvella::readRecord;
using orvella::readRect;
using orvella::writeRecord;
using orvella::writeRect;
using orvella::saturateToInt32;

namespace {

constexpr int32_t kDiamondHalf = 5;
constexpr uint32_t kDiamondFill = 0xFFFCFC3C;
constexpr uint32_t kBlinkHatch = 0xFF808080;
constexpr int32_t kUpdateMargin = 50;
constexpr int32_t kOutput486 = 486;

// Adds in 64 bits so that two large edges cannot overflow; the division drops the fraction towards
// zero, so 3 and 8 give 5.
int32_t half(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); }

// A layer set of opaque black layers with every other byte zero.
void blankLayers(stLayerSet& set) {
  // The set is stored as raw bytes by writeRecord, so the fill comes first and the colours are
  // written over it.
  orvella::zeroFill(set);
  for (stLayer& layer : set.layers) {
    layer.color = 0xFF000000u;
    for (int i = 0; i < 16; ++i) layer.stopColors[i] = 0xFF000000u;
  }
}

// The point a new shape of kind starts with over the box.
QPointF defaultAdjust(int32_t kind, const RectI& r) {
  // The outline itself is thrown away; the wanted result is the returned point, an offset from the
  // box's top-left corner.
  QPainterPath scratch;
  return DrawShapeOutline(r.l, r.t, r.r, r.b, &scratch, kind);
}

bool isFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The far edges stop at the int32 limit instead of wrapping round to negative values.
RectI imageRect(const stImage& image) {
  return {image.x, image.y, saturateToInt32(int64_t{image.x} + image.width),
          saturateToInt32(int64_t{image.y} + image.height)};
}

}  // namespace

// The persistent fields as one value, shared by the archive record and the page buffer. Reading
// fills a Stored first, so a failed read leaves the shape itself untouched.
struct CLMXObjectShape::Stored {
  int32_t kind = 0;
  int32_t flagA = 0;
  int32_t flagB = 1;
  int32_t locked = 0;
  int32_t rotation = 0;
  int32_t blink = 0;
  RectI logical;
  QPointF adjust;
  RectI extension;
  stTextParams params{};
  stLayerSet layers;

  // Both records hold the fields from the kind to the adjustment point in this order, and end
  // with the effect settings and the layers.
  void writeFields(orvella::ByteWriter& out) const {
    // This order is the file format: readFields must list the same six values in the same
    // sequence.
    for (int32_t v : {kind, flagA, flagB, locked, rotation, blink}) out.i32(v);
    writeRect(out, logical);
    out.f32(static_cast<float>(adjust.x()));
    out.f32(static_cast<float>(adjust.y()));
  }
  void readFields(orvella::ByteReader& in) {
    for (int32_t* v : {&kind, &flagA, &flagB, &locked, &rotation, &blink}) *v = in.i32();
    logical = readRect(in);
    // Two separate statements fix the reading order; as arguments of one constructor call the
    // reads could run in either order.
    const float x = in.f32();
    const float y = in.f32();
    adjust = QPointF(x, y);
  }
  void writeBlocks(orvella::ByteWriter& out) const {
    writeRecord(out, params);
    writeRecord(out, layers);
  }
  void readBlocks(orvella::ByteReader& in) {
    readRecord(in, params);
    readRecord(in, layers);
  }
};

CLMXObjectShape::CLMXObjectShape() { blankLayers(layers_); }

// Zoom is a percentage and zoomFactor_ a plain factor, so 150 becomes 1.5. The layers stay black
// here; the constructor with a kind goes on to take the editor's defaults.
CLMXObjectShape::CLMXObjectShape(orvella::ObjectPage* page) : CLMXObject(page) {
  blankLayers(layers_);
  zoomFactor_ = zoom() / 100.0f;
}

CLMXObjectShape::CLMXObjectShape(orvella::ObjectPage* page, int32_t kind)
    : CLMXObjectShape(page) {
  kind_ = kind;
  TakeFrameAttributes();
}

// Both images are raw pixel buffers owned by the object, so each has to be freed here.
CLMXObjectShape::~CLMXObjectShape() {
  dropEditorImage();
  freePlayoutImage();
}

void CLMXObjectShape::TakeFrameAttributes() {
  // Without a page or an editor the shape keeps the layers and effect settings it already has.
  const orvella::EditorContext* editor = page_ ? page_->editor() : nullptr;
  if (!editor) return;
  const stAttribute& defaults = editor->defaultAttributes();
  layers_ = defaults.layerSet;
  params_ = defaults.textParams;
}

// Kind and state ---------------------------------------------------------------------------------

QString CLMXObjectShape::GetName() const {
  switch (kind_) {
    case 0: return QStringLiteral("사각형");
    case 1: return QStringLiteral("둥근 사각형");
    case 2: return QStringLiteral("타원");
    case 3: return QStringLiteral("원");
    case 6: return QStringLiteral("마름모");
    case 7: return QStringLiteral("오각형");
    case 8: return QStringLiteral("육각형");
    case 9: return QStringLiteral("팔각형");
    case 10: return QStringLiteral("별");
    case 11: case 12: case 13: case 14: return QStringLiteral("화살표");
    case 15: case 16: case 17: case 18: return QStringLiteral("삼각형");
    case 4: case 5:
    case 19: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27:
      return QStringLiteral("타이틀 바");
    default: return QStringLiteral("도형");
  }
}

// True for the kinds in range that have a movable point. A kind outside the range, such as -1 from
// a record, gives false.
bool CLMXObjectShape::HasAdjustHandle() const {
  switch (kind_) {
    case 0: case 2: case 3: case 6: case 10: return false;
    default: return kind_ >= 0 && kind_ < orvella::kShapeKindCount;
  }
}

RectI CLMXObjectShape::GetBoundingRect() const {
  const RectI& d = displayRect_;
  RectI bounds;
  GetRotatedBounds(&bounds, d.l, d.t, d.r, d.b, rotation_);
  return bounds;
}

// Hits -------------------------------------------------------------------------------------------

QPoint CLMXObjectShape::adjustPoint() const {
  // The point is the box's corner plus the offset, less the scroll, turned about the box's centre.
  // With box 100,50 to 300,150, offset (20,10) and no scroll it lies at (120,60); a rotation of 90
  // degrees takes it to (240,20). The centre must have the scroll subtracted as well, or the turn
  // would go round the wrong point.
  const RectI& d = displayRect_;
  const QPoint s = scrollOffset();
  QPoint p(RoundToInt(static_cast<float>(d.l + displayAdjust_.x())),
           RoundToInt(static_cast<float>(d.t + displayAdjust_.y())));
  p -= s;
  RotatePointAbout(&p, half(d.l, d.r) - s.x(), half(d.t, d.b) - s.y(), rotation_);
  return p;
}

bool CLMXObjectShape::HitAdjustHandle(int32_t x, int32_t y) const {
  // Kinds without a point would otherwise answer at their top-left corner.
  if (!HasAdjustHandle()) return false;
  const QPoint p = adjustPoint();
  // The hit area is the square round the drawn diamond, so a click just outside its slanted sides
  // still counts. x and y are view coordinates, as adjustPoint has the scroll taken off.
  return RectI{p.x(), p.y(), p.x(), p.y()}.inflated(kDiamondHalf).contains(x, y);
}

RectI CLMXObjectShape::GetUpdateRect() const {
  if (!page_) return {};
  // The image may be older than the box (it is dropped, not re-made, by a change of size), so the
  // box's own effect bounds count too: together they hold what was and what will be painted.
  const RectI& d = displayRect_;
  RectI bounds;
  GetObjectBounds(&bounds, &params_, d.l, d.t, d.r, d.b, rotation_, zoomFactor_, zoomFactor_);
  const RectI covered = orvella::unite(imageRect(editorImage_), bounds);
  // Page coordinates become view coordinates by adding the origin and subtracting the scroll: x
  // 120 with origin 10 and scroll 30 gives 100. The margin is added afterwards and the result is
  // cut to the page with a border of one pixel.
  const QPoint o = page_->origin();
  const QPoint s = page_->scrollOffset();
  const RectI view = covered.translated(o.x() - s.x(), o.y() - s.y()).inflated(kUpdateMargin);
  return orvella::intersect(view, page_->pageRect().inflated(1));
}

// Lifecycle --------------------------------------------------------------------------------------

void CLMXObjectShape::SetPage(orvella::ObjectPage* page) {
  // The image and the display box belong to the old page's zoom. They stay empty until Prepare
  // derives them from the logical geometry and the new page.
  dropEditorImage();
  zoomFactor_ = 1.0f;
  page_ = page;
  displayRect_ = {};
}

orvella::ObjectOutcome CLMXObjectShape::Prepare() {
  dropEditorImage();
  zoomFactor_ = zoom() / 100.0f;
  // The display box has to be up to date before the handles are computed.
  LogicalToDisplay();
  ComputeHandles();
  return orvella::ObjectOutcome::Keep;
}

// The display point is derived again from the logical one, which zooming leaves alone, so repeated
// zooming adds up no rounding error.
void CLMXObjectShape::OnZoom() {
  LogicalToDisplay();
  zoomFactor_ = zoom() / 100.0f;
  dropEditorImage();
}

// Frees the pixels but keeps the image's position and size: GetUpdateRect still needs them to
// cover what was painted last. The null pointer makes drawInto render again.
void CLMXObjectShape::dropEditorImage() {
  orvella::freeImagePixels(editorImage_.pixels);
  editorImage_.pixels = nullptr;
}

// Unlike the editor image, the whole record is cleared, so the scroll extent falls back to zero by
// zero.
void CLMXObjectShape::freePlayoutImage() {
  orvella::freeImagePixels(playoutImage_.pixels);
  playoutImage_ = {};
}

// Commands ---------------------------------------------------------------------------------------

bool CLMXObjectShape::ApplyCommand(const orvella::CommandValue& value, int32_t code) {
  using namespace orvella;
  // A value of the wrong type returns false and changes nothing. The seven effect commands each
  // carry the complete settings block, so whichever one arrives replaces all of it.
  switch (code) {
    case kCmdEdgeSize: case kCmdEdgeSoftness: case kCmdOutlineSize: case kCmdShadowX:
    case kCmdShadowY: case kCmdShadowSoftness: case kCmdShadowType: {
      const stTextParams* params = std::get_if<stTextParams>(&value);
      if (!params) return false;
      params_ = *params;
      dropEditorImage();
      return true;
    }
    case kCmdFillLayer: case kCmdEdgeLayer: case kCmdOutlineLayer: case kCmdShadowLayer: {
      const stLayer* layer = std::get_if<stLayer>(&value);
      if (!layer) return false;
      // The command's distance from kCmdFillLayer is the layer's index, so the four codes must
      // stay consecutive and in the order of the layers array.
      layers_.layers[code - kCmdFillLayer] = *layer;
      dropEditorImage();
      return true;
    }
    default:
      return CLMXObject::ApplyCommand(value, code);
  }
}

// The cached image travels with the box, so a move needs no new rendering. Its position is moved
// even while the pixels are dropped, which keeps the remembered area in step.
void CLMXObjectShape::moveBy(int32_t dx, int32_t dy) {
  editorImage_.x = saturateToInt32(int64_t{editorImage_.x} + dx);
  editorImage_.y = saturateToInt32(int64_t{editorImage_.y} + dy);
  CLMXObject::moveBy(dx, dy);
}

void CLMXObjectShape::PostAttributesToFrame() {
  orvella::EditorContext* editor = page_ ? page_->editor() : nullptr;
  if (!editor) return;
  // The reverse of TakeFrameAttributes, but into the selection's attributes, leaving the defaults
  // for new shapes alone. The notice goes out after both blocks are set.
  stAttribute& selection = editor->selectionAttributes();
  selection.layerSet = layers_;
  selection.textParams = params_;
  editor->attributesChanged();
}

void CLMXObjectShape::GetStyle(stShape* out) const {
  if (!out) return;
  out->textParams = params_;
  out->layerSet = layers_;
}

// A null style or a different command leaves the shape as it is; the result is 1 in every case.
// The kind and the geometry are not part of a style.
int32_t CLMXObjectShape::ApplyStyle(const stShape* style, int32_t command) {
  if (style && command == orvella::kCmdShapeStyle) {
    layers_ = style->layerSet;
    params_ = style->textParams;
    dropEditorImage();
  }
  return 1;
}

// Geometry ---------------------------------------------------------------------------------------

void CLMXObjectShape::LogicalToDisplay() {
  CLMXObject::LogicalToDisplay();
  const float z = zoom();
  // The point scales with the zoom like a length: a logical 20 at zoom 150 is shown at 30.
  displayAdjust_ = QPointF(static_cast<float>(logicalAdjust_.x()) * z / 100.0f,
                           static_cast<float>(logicalAdjust_.y()) * z / 100.0f);
}

void CLMXObjectShape::UpdateLogicalRect(bool keepSize) {
  CLMXObject::UpdateLogicalRect(keepSize);
  const float z = zoom();
  // At zoom 100 the point is copied without arithmetic. At other zooms it is converted back, 30 at
  // 150 giving 20, unless keepSize is set: a move does not change the offset, and converting it
  // would add rounding.
  if (z == 100.0f) {
    logicalAdjust_ = displayAdjust_;
  } else if (!keepSize) {
    logicalAdjust_ = QPointF(static_cast<float>(displayAdjust_.x()) * 100.0f / z,
                             static_cast<float>(displayAdjust_.y()) * 100.0f / z);
  }
}

// Kind 3 must stay square. The longer side wins and the top-left corner stays fixed: 40 by 60 with
// left edge 10 gets right edge 70. The box must already be normalised.
RectI CLMXObjectShape::squared(RectI r) const {
  if (kind_ != 3) return r;
  if (r.width() < r.height()) {
    r.r = saturateToInt32(int64_t{r.l} + r.height());
  } else {
    r.b = saturateToInt32(int64_t{r.t} + r.width());
  }
  return r;
}

// Carries the adjustment point from one box size to another by a rule for each kind. A coordinate
// scales with its side or is set to a fixed place, such as 10 from an edge; kinds without a rule
// keep their point.
QPointF CLMXObjectShape::RescaleAdjust(const RectI& oldRect, const RectI& newRect,
                                       QPointF adjust) const {
  const float ow = static_cast<float>(oldRect.width());
  const float oh = static_cast<float>(oldRect.height());
  const float nw = static_cast<float>(newRect.width());
  const float nh = static_cast<float>(newRect.height());
  const float ax = static_cast<float>(adjust.x());
  const float ay = static_cast<float>(adjust.y());
  // Every rule but the two bars' divides by the old size: a flat old box keeps the point.
  const bool divides = kind_ != 4 && kind_ != 5;
  if (divides && (ow == 0 || oh == 0)) return adjust;
  const auto alongX = [&] { return ax / ow * nw; };
  const auto alongY = [&] { return ay / oh * nh; };
  switch (kind_) {
    case 1: {
      // Scales with the shorter side and is capped at half of it. From 100 by 50 to 200 by 80, an
      // x of 10 becomes 80 * 10 / 50 = 16, below the cap of 40.
      const float smaller = std::min(nw, nh);
      return {std::min(smaller * ax / std::min(ow, oh), smaller * 0.5f), 10};
    }
    // The two bars keep their x in pixels, cut to the new width, with y held at the bottom edge
    // for kind 4 and at the top for kind 5.
    case 4: return {std::min(ax, nw), nh};
    case 5: return {std::min(ax, nw), 0};
    case 7: return {10, alongY()};
    case 8: case 9: return {alongX(), 10};
    // Scaled by the distance from the right edge: x 70 of 100 leaves 30 percent, so a width of 200
    // gives 140. Kind 14 does the same from the bottom.
    case 11: return {nw - (ow - ax) / ow * nw, alongY()};
    case 12: case 13: return {alongX(), alongY()};
    case 14: return {alongX(), nh - (oh - ay) / oh * nh};
    case 15: return {nw - 10, alongY()};
    case 16: return {10, alongY()};
    case 17: case 19: case 20: case 23: case 24: case 27: return {alongX(), 10};
    case 18: case 21: case 22: case 25: case 26: return {alongX(), nh - 10};
    default: return adjust;
  }
}

// Resizing, creating and adjusting ---------------------------------------------------------------

RectI CLMXObjectShape::resizedRect(const RectI& start, int handle, int32_t dx, int32_t dy) const {
  // Normalising comes before squaring, because squared compares width and height and would
  // misjudge a box whose edges have crossed.
  return squared(CLMXObject::resizedRect(start, handle, dx, dy).normalized());
}

QPainterPath CLMXObjectShape::resizeOutline(const RectI& start, const RectI& rect) const {
  QPainterPath path;
  // displayAdjust_ must still belong to the start box here, since it is rescaled from start to
  // rect. Nothing is stored, so the outline is a mere preview.
  BuildShapePath(rect.l, rect.t, rect.r, rect.b, &path, kind_,
                 RescaleAdjust(start, rect, displayAdjust_));
  // A kind the outline builder does not know shows its box.
  return path.isEmpty() ? CLMXObject::resizeOutline(start, rect) : path;
}

bool CLMXObjectShape::TrackResize(const RectI& rect) {
  if (rect == displayRect_) return false;
  // The point is rescaled before the box is replaced, as the rule needs the old size.
  displayAdjust_ = RescaleAdjust(displayRect_, rect, displayAdjust_);
  displayRect_ = rect;
  dropEditorImage();
  ComputeHandles();
  // False because the size has changed: the logical point must be recomputed too.
  UpdateLogicalRect(false);
  return true;
}

RectI CLMXObjectShape::creationRect(const QPoint& from, const QPoint& to) const {
  // The drag may run in any direction: from (80,60) to (20,10) gives 20,10 to 80,60, and for kind
  // 3 the bottom edge then moves to 70.
  return squared(RectI{from.x(), from.y(), to.x(), to.y()}.normalized());
}

bool CLMXObjectShape::TrackCreate(const RectI& displayRect) {
  // A flat shape would put a non-finite adjustment point into the file.
  if (displayRect.width() < 1 || displayRect.height() < 1) return false;
  displayRect_ = displayRect;
  // Each step of the creating drag sets the point afresh for the new box, so nothing is carried
  // over from the step before.
  displayAdjust_ = defaultAdjust(kind_, displayRect);
  dropEditorImage();
  ComputeHandles();
  UpdateLogicalRect(false);
  return true;
}

// Returns the start point moved by the drag, without storing it; TrackAdjustHandle takes the
// result. Each kind lets the point move along x, along y or both.
QPointF CLMXObjectShape::draggedAdjust(QPointF start, int32_t dx, int32_t dy) const {
  const int32_t width = displayRect_.width();
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(displayRect_.height());
  float x = static_cast<float>(start.x());
  float y = static_cast<float>(start.y());
  const float fdx = static_cast<float>(dx);
  const float fdy = static_cast<float>(dy);
  switch (kind_) {
    // Capped at half the shorter side: in a box of 200 by 80, x 30 dragged by 20 stops at 40.
    case 1: x = std::min(x + fdx, std::min(w, h) * 0.5f); break;
    case 4: case 5: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
    case 25: case 26:
      x += fdx;
      break;
    case 7: case 15: case 16: y += fdy; break;
    case 8: case 9: x = std::min(x + fdx, w * 0.5f); break;
    case 11: case 12: case 13: case 14: x += fdx; y += fdy; break;
    // Half the width in whole pixels here: a width of 101 caps x at 50, where kinds 8 and 9 allow
    // 50.5.
    case 27: x = std::min(x + fdx, static_cast<float>(width / 2)); break;
    default: return start;
  }
  // Into [1, size]; a box under one pixel still gives 1.
  const auto into = [](float v, float size) { return std::max(1.0f, std::min(v, std::max(1.0f, size))); };
  // Both coordinates are limited, also the one this kind does not move, so a y of 0 comes back as
  // 1.
  return {into(x, w), into(y, h)};
}

bool CLMXObjectShape::TrackAdjustHandle(QPointF displayAdjust) {
  // A point that is not finite is refused before it can reach the logical geometry and a record.
  // QPointF compares with a small tolerance, so a negligible change counts as none.
  if (!isFinite(displayAdjust) || displayAdjust == displayAdjust_) return false;
  displayAdjust_ = displayAdjust;
  dropEditorImage();
  ComputeHandles();
  UpdateLogicalRect(false);
  return true;
}

// Editor drawing ---------------------------------------------------------------------------------

void CLMXObjectShape::DrawHandles() {
  // The base's handles are drawn first, so the diamond lies on top where they overlap.
  CLMXObject::DrawHandles();
  QPainter* p = page_ ? page_->drawingSurface() : nullptr;
  if (!p || !HasAdjustHandle()) return;
  const RectI page = page_->pageRect();
  const QPoint c = adjustPoint();
  const QPolygon diamond({QPoint(c.x() - kDiamondHalf, c.y()), QPoint(c.x(), c.y() - kDiamondHalf),
                          QPoint(c.x() + kDiamondHalf, c.y()), QPoint(c.x(), c.y() + kDiamondHalf)});
  // Saving and restoring keeps the clip, hint, brush and pen from leaking into whatever is painted
  // next.
  p->save();
  p->setClipRect(0, 0, page.width(), page.height());
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setBrush(QColor::fromRgba(kDiamondFill));
  p->setPen(QPen(QColor::fromRgba(0xFF000000), 1));
  p->drawPolygon(diamond);
  p->restore();
}

void CLMXObjectShape::DrawBlinkMarks() {
  QPainter* p = page_ ? page_->drawingSurface() : nullptr;
  if (!p || !blink_) return;
  const QPoint s = scrollOffset();
  // The hatch covers the display box without its rotation.
  const RectI r = displayRect_.translated(-s.x(), -s.y());
  p->fillRect(QRect(r.l, r.t, r.width(), r.height()),
              orvella::wideDownwardDiagonalHatch(kBlinkHatch, 0x00000000));
}

void CLMXObjectShape::Draw() {
  if (page_) drawInto(page_->drawingSurface());
}

void CLMXObjectShape::DrawTo(QPainter* surface) { drawInto(surface); }

void CLMXObjectShape::drawInto(QPainter* surface) {
  if (!surface || !page_ || !page_->IsRectVisible(displayRect_)) return;
  // Rendered on demand into a local record. If that fails, editorImage_ keeps its remembered area
  // and the next draw tries again. The assignment loses no buffer, as the old pixel pointer is
  // null here.
  if (!editorImage_.pixels) {
    stImage image{};
    if (!RenderShapeImage(&image, displayRect_, &params_, &layers_, kind_, displayAdjust_,
                          zoomFactor_, zoomFactor_, rotation_, nullptr)) {
      return;
    }
    editorImage_ = image;
  }
  DrawImage(editorImage_, surface);
}

// Records ----------------------------------------------------------------------------------------

CLMXObjectShape::Stored CLMXObjectShape::stored() const {
  // Takes the logical geometry, not the display copies, so a record does not depend on the current
  // zoom.
  Stored s;
  s.kind = kind_;
  s.flagA = flagA_;
  s.flagB = flagB_;
  s.locked = locked_;
  s.rotation = rotation_;
  s.blink = blink_;
  s.logical = logicalRect_;
  s.adjust = logicalAdjust_;
  s.extension = extensionRect_;
  s.params = params_;
  s.layers = layers_;
  return s;
}

// Callers check the reader first. The logical geometry is replaced here; the display copies follow
// when LogicalToDisplay next runs.
void CLMXObjectShape::takeStored(const Stored& s) {
  kind_ = s.kind;
  flagA_ = s.flagA;
  flagB_ = s.flagB;
  locked_ = s.locked;
  rotation_ = s.rotation;
  blink_ = s.blink;
  logicalRect_ = s.logical;
  // A point that is not a number would stay one through every edit and every save.
  logicalAdjust_ = isFinite(s.adjust) ? s.adjust : defaultAdjust(s.kind, s.logical);
  extensionRect_ = s.extension;
  params_ = s.params;
  layers_ = s.layers;
  dropEditorImage();
}

void CLMXObjectShape::store(orvella::ArchiveWriter& out) const {
  const Stored s = stored();
  orvella::writeRecordHeader(out);
  s.writeFields(out);
  s.writeBlocks(out);
}

bool CLMXObjectShape::load(orvella::ArchiveReader& in) {
  const uint32_t extension = orvella::readRecordHeader(in);
  Stored s;
  s.readFields(in);
  s.readBlocks(in);
  // A non-zero header value means that a rectangle follows the layers; otherwise the present one
  // is kept. In the page buffer it sits before the effect settings instead.
  s.extension = extension != 0 ? readRect(in) : extensionRect_;
  if (!in.ok()) return false;
  takeStored(s);
  return true;
}

void CLMXObjectShape::WriteBuffer(orvella::ByteWriter& out) const {
  const Stored s = stored();
  // The buffer begins with the object type, which ReadBuffer checks, where the archive record has
  // its header.
  out.i32(orvella::kObjectShape);
  s.writeFields(out);
  writeRect(out, s.extension);
  s.writeBlocks(out);
}

bool CLMXObjectShape::ReadBuffer(orvella::ByteReader& in, bool place) {
  // A wrong type fails the reader, so the single test after the last read covers it too.
  if (in.i32() != orvella::kObjectShape) in.fail();
  Stored s;
  s.readFields(in);
  s.extension = readRect(in);
  s.readBlocks(in);
  if (!in.ok()) return false;
  takeStored(s);
  if (place) BringIntoView();
  return true;
}

// Playout ----------------------------------------------------------------------------------------

bool CLMXObjectShape::renderOutputImage(stImage* out, int32_t height, float sx, float sy) const {
  // Renders from the logical geometry into a new pixel buffer that the caller must free on
  // success. On failure nothing is left to free.
  RectI scaled;
  ScaleRect(&scaled, logicalRect_, sx, sy);
  if (height != kOutput486) {
    // Both components of the point scale with their own axis, as the box does.
    QPointF adjust;
    ScalePointF(&adjust, static_cast<float>(logicalAdjust_.x()),
                static_cast<float>(logicalAdjust_.y()), sx, sy);
    return RenderShapeImage(out, scaled, &params_, &layers_, kind_, adjust, sx, sy, rotation_,
                            nullptr);
  }
  // The 486-line output: the shape at scale 1, stretched across only.
  stImage unit{};
  if (!RenderShapeImage(&unit, logicalRect_, &params_, &layers_, kind_, logicalAdjust_, 1.0f, 1.0f,
                        rotation_, nullptr)) {
    return false;
  }
  // The image grows by as many pixels as the box does, not by the full factor: a 230 wide image of
  // a 200 wide box scaled to 220 becomes 250 wide.
  const int64_t width = int64_t{unit.width} + scaled.width() - logicalRect_.width();
  uint32_t* stretched = width >= 1 && width <= orvella::kMaxImageSide
                             ? orvella::allocImagePixels(static_cast<int>(width), unit.height)
                             : nullptr;
  const bool done =
      stretched && ResizeImage(stretched, RectI{0, 0, static_cast<int32_t>(width), unit.height},
                               unit.pixels, RectI{0, 0, unit.width, unit.height},
                               orvella::kResizeHighQuality);
  // The unscaled image is finished with whether or not the stretch worked; its position and height
  // are still read from the record below.
  orvella::freeImagePixels(unit.pixels);
  if (!done) {
    orvella::freeImagePixels(stretched);
    return false;
  }
  *out = {stretched, RoundToInt(static_cast<float>(unit.x) * sx), unit.y,
          static_cast<int32_t>(width), unit.height};
  return true;
}

void CLMXObjectShape::RenderScaled(QPainter* surfaceA, QPainter* /*surfaceB*/, int32_t width,
                                   int32_t height, float sx, float sy) {
  if (!surfaceA) return;
  RectI scaled;
  ScaleRect(&scaled, logicalRect_, sx, sy);
  RectI bounds;
  GetObjectBounds(&bounds, &params_, scaled.l, scaled.t, scaled.r, scaled.b, rotation_, sx, sy);
  // The bounds include the effects, so a shape whose shadow alone reaches the frame is still
  // drawn. Testing them first saves rendering one that misses it.
  if (orvella::intersect(bounds, RectI{0, 0, width, height}).isEmpty()) return;
  stImage image{};
  if (!renderOutputImage(&image, height, sx, sy)) return;
  DrawImageRecord(&image, surfaceA);
  orvella::freeImagePixels(image.pixels);
}


void CLMXObjectShape::BeginScrollPlayout(int32_t /*width*/, int32_t /*height*/) {
  freePlayoutImage();
}

void CLMXObjectShape::EndScrollPlayout() { freePlayoutImage(); }

void CLMXObjectShape::PrepareScrollImage(int32_t /*width*/, int32_t height) {
  // The previous image is freed first, so repeated calls do not leak. If rendering fails the
  // record stays empty and RenderScrollBand draws nothing.
  freePlayoutImage();
  float sx = 1.0f;
  float sy = 1.0f;
  PixelAspectForHeight(height, &sx, &sy);
  stImage image{};
  if (renderOutputImage(&image, height, sx, sy)) playoutImage_ = image;
}

void CLMXObjectShape::RenderScrollBand(const RectI& band, QPainter* surface, uint32_t* /*target*/,
                                       int32_t /*extra*/) {
  if (!surface || !playoutImage_.pixels) return;
  const RectI image = imageRect(playoutImage_);
  // Draws the part of the image inside the band. With image rows 500 to 700 and band 480 to 560,
  // 60 rows from source row 0 go to y 20; the next band, 560 to 640, starts at source row 60 and y
  // 0.
  const RectI part = orvella::intersect(image, band);
  if (part.isEmpty()) return;
  const QImage pixels = orvella::wrapReadOnlyPixels(playoutImage_.pixels, playoutImage_.width,
                                                    playoutImage_.height,
                                                    orvella::AlphaKind::kPremultiplied);
  surface->drawImage(QPoint(part.l - band.l, part.t - band.t), pixels,
                     QRect(part.l - image.l, part.t - image.t, part.width(), part.height()));
}

QSize CLMXObjectShape::GetScrollExtent() const {
  // The right and bottom edges, not the size: an image at x 100 that is 50 wide reports 150.
  const RectI image = imageRect(playoutImage_);
  return {image.r, image.b};
}
