#include "render/glyph_outline.h"

#include <cmath>

#include "render/text_layout.h"

namespace {

// Adds the figures to the path, each point offset by the horizontal origin and the baseline.
class PathSink : public orvella::GlyphOutlineSink {
 public:
  PathSink(QPainterPath* path, float x, float baseline) : path_(path), x_(x), baseline_(baseline) {}

  void begin(const orvella::GlyphMetrics& metrics) override { originX_ = x_ - metrics.originX; }
  void moveTo(QPointF p) override {
    current_ = place(p);
    path_->moveTo(current_);
  }
  void lineTo(QPointF p) override {
    current_ = place(p);
    path_->lineTo(current_);
  }
  void quadTo(QPointF control, QPointF end) override {
    const QPointF b = place(control);
    const QPointF e = place(end);
    path_->cubicTo(current_ + (b - current_) * 0.6666667, b + (e - b) / 3.0, e);
    current_ = e;
  }
  void cubicTo(QPointF c1, QPointF c2, QPointF end) override {
    current_ = place(end);
    path_->cubicTo(place(c1), place(c2), current_);
  }
  void closeFigure() override { path_->closeSubpath(); }

 private:
  QPointF place(QPointF p) const { return {originX_ + p.x(), baseline_ + p.y()}; }

  QPainterPath* path_;
  float x_;
  float baseline_;
  double originX_ = 0;
  QPointF current_;
};

}  // namespace

int BuildCharPath(QPainterPath* path, int code, const CGlyphFont* font, float x, float y, int shear) {
  path->setFillRule(Qt::WindingFill);
  GlyphPathRequest request;
  request.code = code;
  request.x = x;
  request.y = y;
  request.path = path;
  request.shear = shear;
  BuildGlyphPath(font, request);
  return 1;
}

int BuildGlyphPath(const CGlyphFont* font, GlyphPathRequest request) {
  if (!font || !request.path) return kGlyphPathInvalid;
  const uint32_t code = static_cast<uint32_t>(request.code);
  orvella::GlyphMetrics upright;
  if (orvella::measureGlyph(font->font(), code, request.matrix, &upright) != orvella::GlyphResult::Ok) {
    return kGlyphPathRasterError;
  }
  const float baseline = request.y + static_cast<float>(upright.originY);

  // y negated, so the outline comes out with y growing downwards as the path expects; the shear
  // moves each point right by shear / 10 of its height above the baseline.
  orvella::GlyphMatrix outline;
  outline.eM22 = -65536;
  if (request.shear != 0) {
    const double turn = 6.2831854;
    outline.eM11 = 65536;
    outline.eM12 = ToFixed16(std::sin(turn));
    const double slant =
        -(std::trunc(std::cos(turn) * (-request.shear / 10.0) * 65536.0) - std::sin(turn) * 65536.0);
    outline.eM21 = ToFixed16(slant / 65536.0);
  } else {
    outline.eM11 = request.matrix.eM11;
    outline.eM12 = request.matrix.eM12;
    outline.eM21 = 0;
  }

  PathSink sink(request.path, request.x, baseline);
  const orvella::GlyphResult result = orvella::outlineGlyph(font->font(), code, outline, sink);
  return result == orvella::GlyphResult::Ok ? kGlyphPathOk : kGlyphPathRasterError;
}
