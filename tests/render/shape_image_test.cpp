/*
 * Renders shapes into pixel images and checks single pixels, image bounds and, for one styled
 * shape, a stored golden image. Probes are given in page coordinates, which the helper at()
 * converts with the position that the renderer stored in the image, so a wrongly placed image
 * fails as well as a wrongly coloured one. The cases cover gradients that follow the shape or
 * cross it, layers painted outside the body, rotation, refused sizes and the colour swatch.
 */
#include "render/shape_image.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "render/text_layout.h"
#include "tests/render/title_test_util.h"

namespace orvella {
namespace {

using test::alphaOf;
using test::channel;
using test::gradientLayer;
using test::OwnedImage;

constexpr uint32_t kRed = 0xffff0000;
constexpr uint32_t kBlue = 0xff0000ff;

// The four layers have different opaque colours, so that they can be told apart in the result.
const stLayerSet kSolid = test::solidLayers(0xffffffff, 0xff000080, 0xff008000, 0xff800000);

// The shape's pixel at a point of the page.
uint32_t at(const OwnedImage& image, int x, int y) {
  // The image need not start at the page's origin: with image.x = 10, page x 109 is column 99.
  const int ix = x - image.image.x, iy = y - image.image.y;
  // A failed expectation does not end the function, so the clamp below still has to keep the read
  // inside the buffer.
  EXPECT_TRUE(ix >= 0 && iy >= 0 && ix < image.image.width && iy < image.image.height) << x << "," << y;
  return image.at(std::clamp(ix, 0, image.image.width - 1), std::clamp(iy, 0, image.image.height - 1));
}

bool renderShape(OwnedImage* out, RectI rect, const stTextParams& params, const stLayerSet& layers,
                 int kind, int angle = 0) {
  // The adjustment point is fixed at (0, 0) here; a test that needs another one calls
  // RenderShapeImage directly.
  return RenderShapeImage(&out->image, rect, &params, &layers, kind, QPointF(0, 0), 1, 1, angle, nullptr);
}

TEST(ShapeImage, LinearGradientFillRunsAcrossTheShape) {
  stLayerSet layers = kSolid;
  layers.layers[0] = gradientLayer(0, 0, {{0, kRed}, {1, kBlue}});
  OwnedImage out;
  ASSERT_TRUE(renderShape(&out, {10, 10, 110, 50}, test::effects({}), layers, 0));
  // With no effects set the image has no margin: it is exactly the 100 x 40 rectangle.
  EXPECT_EQ(std::tie(out.image.x, out.image.y, out.image.width, out.image.height),
            std::make_tuple(10, 10, 100, 40));
  // Columns 10 and 109 are the first and last ones, as the right edge 110 is exclusive. They lie
  // slightly inside the gradient's ends, and one pixel of 100 shifts red and blue by about 2.55,
  // hence the tolerance.
  EXPECT_LE(test::channelDistance(at(out, 10, 30), kRed), 6);
  EXPECT_LE(test::channelDistance(at(out, 109, 30), kBlue), 6);
}

// With gradient kind 1 each layer follows the shape: the fill from its outline to its centre,
// the edge and the shadow over the bands they paint (not only inside the shape, where they are
// cut away).
TEST(ShapeImage, PathGradientsFollowTheShapeForEveryLayer) {
  stLayerSet layers = kSolid;
  layers.layers[0] = gradientLayer(1, 0, {{0, kRed}, {1, kBlue}});
  OwnedImage ellipse;
  ASSERT_TRUE(renderShape(&ellipse, {0, 0, 80, 60}, test::effects({}), layers, 2));
  EXPECT_LE(test::channelDistance(at(ellipse, 40, 30), kBlue), 8) << "centre";
  // Shift 16 selects red. The probe is about 2 pixels in from the left end of a 40-pixel half
  // axis, so a little blue is already mixed in and the limit stays below 255.
  EXPECT_GE(channel(at(ellipse, 2, 30), 16), 190) << "outline";

  layers.layers[1] = gradientLayer(1, 0, {{0, 0xff00ff00}, {1, kBlue}});
  // Both stops have the same colour, so the shadow can be compared exactly wherever the probe
  // falls along the gradient.
  layers.layers[3] = gradientLayer(1, 0, {{0, 0xff808000}, {1, 0xff808000}});
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 3},
                                             {stTextParams::kShadowOffsetX, 10},
                                             {stTextParams::kShadowOffsetY, 10}});
  OwnedImage rect;
  ASSERT_TRUE(renderShape(&rect, {0, 0, 80, 60}, params, layers, 0));
  // Edge of 4 pixels: its outer half has the outline's colour, green.
  EXPECT_GE(channel(at(rect, 82, 30), 8), 200) << "the edge band is painted";
  EXPECT_EQ(alphaOf(at(rect, 82, 30)), 255);
  // The shadow's lower right corner, outside the shape and its edge.
  EXPECT_EQ(at(rect, 88, 68), 0xff808000u) << "the shadow is painted";
}

TEST(ShapeImage, AQuarterTurnSwapsTheSidesAboutTheBodyCentre) {
  OwnedImage flat, turned;
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 2}});
  ASSERT_TRUE(renderShape(&flat, {100, 100, 200, 140}, params, kSolid, 1));
  ASSERT_TRUE(renderShape(&turned, {100, 100, 200, 140}, params, kSolid, 1, 90));
  // The image includes the edge's margin, so the two sizes are compared with each other instead of
  // with 100 and 40.
  EXPECT_EQ(std::tie(turned.image.width, turned.image.height),
            std::tie(flat.image.height, flat.image.width));
  // The body's centre is (150, 120). Whole-pixel image positions can put the image's centre
  // slightly off it, which the tolerance of 1 allows.
  EXPECT_NEAR(turned.image.x + turned.image.width / 2.0, 150, 1);
  EXPECT_NEAR(turned.image.y + turned.image.height / 2.0, 120, 1);
  EXPECT_EQ(alphaOf(at(turned, 150, 120)), 255);
  // Unturned, the body ends at y = 140; turned, it reaches from 70 to 170, so y = 165 is covered
  // only after the rotation.
  EXPECT_EQ(alphaOf(at(turned, 150, 165)), 255) << "tall now";
}

TEST(ShapeImage, UnknownKindsPaintNothingAndBadSizesFail) {
  OwnedImage none;
  // Kind 28 is the first one past the known kinds. The call still succeeds and yields a blank
  // image, whose 20 x 20 pixels are checked next.
  ASSERT_TRUE(renderShape(&none, {0, 0, 20, 20}, test::effects({}), kSolid, 28));
  for (int i = 0; i < 400; ++i) ASSERT_EQ(none.image.pixels[i], 0u);
  OwnedImage huge;
  EXPECT_FALSE(renderShape(&huge, {0, 0, 9000, 20}, test::effects({}), kSolid, 0));
  EXPECT_EQ(huge.image.pixels, nullptr);
}

// The swatch: a hatch of 8-pixel period in grey on blue, under the layer's colour.
TEST(ShapeImage, ColorSwatchShowsTheHatchThroughTranslucentColours) {
  // The last row is a real blend: alpha 0x80 is about 0.502, so red over the grey band gives 128 +
  // 64 = 192 (0xc0) and leaves 64 (0x40) of its green and blue. Alpha 0 shows the bare hatch and
  // alpha 0xff hides it.
  const struct {
    uint32_t color;
    uint32_t onBand, offBand;
  } cases[] = {
      {0x00ff0000, 0xff808080, 0xff0000ff},
      {0xffff0000, 0xffff0000, 0xffff0000},
      {0x80ff0000, 0xffc04040, 0xff80007f},
  };
  for (const auto& c : cases) {
    stLayer layer;
    // Clearing has to come before the colour is set, or it would wipe the colour again.
    zeroFill(layer);
    layer.color = c.color;
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter p(&image);
    RenderColorSwatch(&layer, &p);
    p.end();
    EXPECT_LE(test::channelDistance(image.pixel(9, 1), c.onBand), 2) << std::hex << c.color;
    EXPECT_LE(test::channelDistance(image.pixel(13, 1), c.offBand), 2) << std::hex << c.color;
    // The second point is 8 to the right and 16 down, whole periods both ways, so it must show the
    // same part of the hatch.
    EXPECT_EQ(image.pixel(9 + 8, 1 + 16), image.pixel(9, 1)) << "period 8";
    EXPECT_EQ(alphaOf(image.pixel(89, 47)), 255);
    EXPECT_EQ(alphaOf(image.pixel(90, 47)), 0) << "90 x 48";
    EXPECT_EQ(alphaOf(image.pixel(89, 48)), 0);
  }
}

TEST(ShapeImage, GoldenRoundedRectangle) {
  stLayerSet layers = test::solidLayers(0, 0xffffffff, 0xff202020, 0xff603010);
  layers.layers[0] = gradientLayer(0, 30, {{0, 0xff2040c0}, {0.6f, 0xff80c0ff}, {1, 0xffffffff}});
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 1},
                                             {stTextParams::kOutlineSize, 2},
                                             {stTextParams::kShadowType, 1},
                                             {stTextParams::kShadowOffsetX, 6},
                                             {stTextParams::kShadowOffsetY, 4}});
  OwnedImage out;
  // renderShape would pass a zero adjustment, so the point (12, 0) is given in a direct call.
  ASSERT_TRUE(RenderShapeImage(&out.image, {10, 10, 90, 50}, &params, &layers, 1, QPointF(12, 0),
                               1, 1, 0, nullptr));
  test::expectMatchesGolden(out.qimage(), "shape_rounded");
}

}  // namespace
}  // namespace orvella
