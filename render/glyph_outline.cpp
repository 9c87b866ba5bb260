#include "render/glyph_outline.h"

#include <cmath>

#include "render/text_layout.h"

namespace {

// Adds the figures to the path, each point offset by the horizontal origin and the baseline.
class PathSink : public orvella::GlyphOutlineSink {
 public:
  PathSink(QPainterPath* path, float x, float y) : path_(path), x_(x), y_(y) {}

  void begin(const orvella::GlyphMetrics& measured, const orvella::GlyphMetrics& outlined) override {
    baseline_ = y_ + static_cast<float>(measured.originY);
    originX_ = x_ - outlined.originX;
  }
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
  float y_;
  float baseline_ = 0;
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

  // The baseline comes from the glyph measured with the request's matrix, the horizontal origin
  // from the outline's own box, so that the ink's top-left lands on (x, y).
  PathSink sink(request.path, request.x, request.y);
  const orvella::GlyphResult result =
      orvella::outlineGlyph(font->font(), static_cast<uint32_t>(request.code), request.matrix, outline, sink);
  return result == orvella::GlyphResult::Ok ? kGlyphPathOk : kGlyphPathRasterError;
}
