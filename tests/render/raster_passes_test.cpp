#include "render/raster_passes.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/render/title_test_util.h"

namespace orvella {
namespace {

using test::alphaOf;

constexpr uint32_t kFill = 0xffffffff;
constexpr uint32_t kEdge = 0xff0000ff;
constexpr uint32_t kOutline = 0xff00ff00;
constexpr uint32_t kShadow = 0xffff0000;

// A 30 x 20 rectangle with the effects, its passes painted into images of its box. Rectangles
// show the geometry exactly: a band of width w covers the pixels whose centres lie within w of
// the outline.
struct RectPasses {
  explicit RectPasses(const stTextParams& params, int shadowKind = 0) : kind(shadowKind) {
    GetEffectMargins(0, 0, 30, 20, &params, 1, 1, true, &box);
    const RectI& g = box.glyphRect;
    path.addRect(g.l, g.t, g.r - g.l, g.b - g.t);
    const stLayerSet layers = test::solidLayers(kFill, kEdge, kOutline, kShadow);
    EXPECT_TRUE(ctx.Create(box.width, box.height));
    CreatePassBrushes(&ctx, &layers, &box, kind, nullptr, 1, 1);
  }

  // The image one pass paints.
  template <typename Pass>
  QImage run(Pass pass) {
    PassSurface target;
    EXPECT_TRUE(target.Create(box.width, box.height));
    pass(target);
    const QImage image =
        wrapReadOnlyPixels(target.pixels(), box.width, box.height, AlphaKind::kPremultiplied).copy();
    return image;
  }

  QImage shadow() {
    return run([&](PassSurface& t) { ShadowPass(&box, &ctx, path, t.graphics(), t.pixels(), kind); });
  }
  int middleRow() const { return (box.glyphRect.t + box.glyphRect.b) / 2; }

  // Alphas along the middle row from `from` pixels left of the right edge, as a string of '#'
  // (opaque), '.' (clear) and '+' (in between).
  static std::string row(const QImage& image, int y, int x0, int x1) {
    std::string s;
    for (int x = x0; x < x1; ++x) {
      const int a = alphaOf(image.pixel(x, y));
      s += a >= 250 ? '#' : a <= 5 ? '.' : '+';
    }
    return s;
  }
  std::string rightOfEdge(const QImage& image, int from, int count) const {
    const RectI& g = box.glyphRect;
    return row(image, middleRow(), g.r - from, g.r - from + count);
  }

  stEffectBox box;
  QPainterPath path;
  PassContext ctx;
  int kind;
};

TEST(RasterPasses, EdgeIsABandOutsideWithARimInside) {
  // Edge setting 2: 3 pixels.
  RectPasses r(test::effects({{stTextParams::kEdgeSize, 2}}));
  ASSERT_EQ(r.box.edgeWidth, 3);
  const QImage edge = r.run([&](PassSurface& t) { EdgePass(&r.box, &r.ctx, r.path, t.graphics()); });
  // Two pixels inside, the rim, then the edge to the image's end.
  EXPECT_EQ(r.rightOfEdge(edge, 3, 6), "..+###");
  const RectI& g = r.box.glyphRect;
  EXPECT_EQ(edge.pixel(g.r + 1, (g.t + g.b) / 2), kEdge);
  EXPECT_EQ(alphaOf(edge.pixel((g.l + g.r) / 2, (g.t + g.b) / 2)), 0) << "the shape is cut out";
}

TEST(RasterPasses, OutlineLeavesOutTheShapeAndTheInnerEdge) {
  const struct {
    const char* name;
    int edgeSetting;
    std::string want;
  } cases[] = {
      // Edge 3 pixels: the cut is the 2 x 3 - 2 band, so the outline starts 2 pixels out and
      // reaches 7 (3 + 4).
      {"edge of 3", 2, "....#####"},
      // Edge 2 pixels: cut with the 2 x 2 - 2 = 2-pixel band, one pixel out.
      {"edge of 2", 1, "...#####"},
      // No edge: a 1-pixel rim inside, then the 4-pixel outline.
      {"no edge", 0, ".+####"},
  };
  for (const auto& c : cases) {
    RectPasses r(test::effects({{stTextParams::kEdgeSize, c.edgeSetting}, {stTextParams::kOutlineSize, 3}}));
    ASSERT_EQ(r.box.outlineWidth, 4) << c.name;
    const QImage outline =
        r.run([&](PassSurface& t) { OutlinePass(&r.box, &r.ctx, r.path, t.graphics()); });
    EXPECT_EQ(r.rightOfEdge(outline, 2, static_cast<int>(c.want.size())), c.want) << c.name;
  }
}

TEST(RasterPasses, BorderIsTheEdgeInsideTheOutline) {
  RectPasses r(test::effects({{stTextParams::kEdgeSize, 2}, {stTextParams::kOutlineSize, 3}}));
  const QImage border = r.run([&](PassSurface& t) { BorderPass(&r.box, &r.ctx, r.path, t.graphics()); });
  EXPECT_EQ(r.rightOfEdge(border, 3, 10), "..+#######");
  const RectI& g = r.box.glyphRect;
  const int y = (g.t + g.b) / 2;
  for (int d = 0; d < 3; ++d) EXPECT_EQ(border.pixel(g.r + d, y), kEdge) << d;
  for (int d = 3; d < 7; ++d) EXPECT_EQ(border.pixel(g.r + d, y), kOutline) << d;
}

TEST(RasterPasses, NothingWithoutTheirWidths) {
  RectPasses r(test::effects({}));
  const QImage none = r.run([&](PassSurface& t) {
    EdgePass(&r.box, &r.ctx, r.path, t.graphics());
    OutlinePass(&r.box, &r.ctx, r.path, t.graphics());
    BorderPass(&r.box, &r.ctx, r.path, t.graphics());
    ShadowPass(&r.box, &r.ctx, r.path, t.graphics(), t.pixels(), 0);
  });
  for (int y = 0; y < none.height(); ++y) {
    for (int x = 0; x < none.width(); ++x) ASSERT_EQ(none.pixel(x, y), 0u) << x << "," << y;
  }
}

// A drop shadow 5 pixels right and down, grown by the border, never inside the shape.
TEST(RasterPasses, DropShadowIsMovedGrownAndCutOut) {
  RectPasses r(test::effects({{stTextParams::kEdgeSize, 2},
                              {stTextParams::kOutlineSize, 3},
                              {stTextParams::kShadowOffsetX, 5},
                              {stTextParams::kShadowOffsetY, 5}}));
  const QImage shadow = r.shadow();
  const RectI& g = r.box.glyphRect;
  const int y = r.middleRow();
  // From the left: the moved shape grown by 7 starts 2 pixels left of the shape; the shape itself
  // is clear; on the right it reaches 5 + 7 past the edge.
  EXPECT_EQ(RectPasses::row(shadow, y, g.l - 4, g.l + 2), "..##..");
  EXPECT_EQ(r.rightOfEdge(shadow, 2, 14), "..############");
  EXPECT_EQ(shadow.pixel(g.r + 3, y), kShadow);
}

TEST(RasterPasses, SoftDropShadowIsBlurred) {
  RectPasses r(test::effects({{stTextParams::kShadowOffsetX, 6},
                              {stTextParams::kShadowOffsetY, 6},
                              {stTextParams::kShadowSoftness, 3}}));
  ASSERT_EQ(r.box.shadowSoftness, 9);
  const QImage shadow = r.shadow();
  // Across the far edge (6 pixels past the shape's) the alpha falls over the 6-pixel blur mask.
  const RectI& g = r.box.glyphRect;
  const int y = r.middleRow();
  EXPECT_EQ(alphaOf(shadow.pixel(g.r + 3, y)), 255);
  int previous = 255;
  for (int x = g.r + 4; x < g.r + 9; ++x) {
    const int a = alphaOf(shadow.pixel(x, y));
    EXPECT_LT(a, previous) << "a ramp, not a step, at " << x - g.r;
    EXPECT_GT(a, 0) << x - g.r;
    previous = a;
  }
  EXPECT_EQ(alphaOf(shadow.pixel(g.r - 2, y)), 0) << "still cut out";
}

// The extrusion fills every step from the shadow's place back to the shape, so it reaches further
// back than the moved shape alone.
TEST(RasterPasses, ExtrudedShadowSweepsBackToTheShape) {
  RectPasses r(test::effects({{stTextParams::kEdgeSize, 2},
                              {stTextParams::kOutlineSize, 3},
                              {stTextParams::kShadowType, 1},
                              {stTextParams::kShadowOffsetX, 5},
                              {stTextParams::kShadowOffsetY, 5}}),
               1);
  ASSERT_EQ(r.box.shadowSoftness, 0);
  const QImage shadow = r.shadow();
  const RectI& g = r.box.glyphRect;
  const int y = r.middleRow();
  // The step one pixel from the shape reaches 6 pixels left of it; the shape's own place (the
  // last step) is not drawn, and the shape is cut out.
  EXPECT_EQ(RectPasses::row(shadow, y, g.l - 7, g.l + 2), ".######..");
  EXPECT_EQ(r.rightOfEdge(shadow, 2, 14), "..############");
  EXPECT_EQ(shadow.pixel(g.l - 5, y), kShadow);
  // Below the shape's bottom-right corner, along the diagonal of the sweep.
  EXPECT_EQ(shadow.pixel(g.r + 2, g.b + 2), kShadow);
}

TEST(RasterPasses, ClearUnderMaskClearsWhereTheMaskIsSet) {
  uint32_t dst[4] = {1, 2, 3, 4};
  const uint32_t mask[4] = {0, 0x01000000, 0, 0xffffffff};
  ClearUnderMask(dst, mask, 2, 2);
  EXPECT_EQ(dst[0], 1u);
  EXPECT_EQ(dst[1], 0u);
  EXPECT_EQ(dst[2], 3u);
  EXPECT_EQ(dst[3], 0u);
}

}  // namespace
}  // namespace orvella
