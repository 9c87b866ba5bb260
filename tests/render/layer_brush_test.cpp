#include "render/layer_brush.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "tests/render/title_test_util.h"

namespace orvella {
namespace {

using test::alphaOf;
using test::channel;
using test::gradientLayer;

// Paints the brush over a w x h transparent image.
QImage painted(const stLayerBrush& brush, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter p(&image);
  p.fillRect(0, 0, w, h, brush.brush);
  return image;
}

uint32_t pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }

stLayer solidLayer(uint32_t color) {
  stLayer layer;
  zeroFill(layer);
  layer.color = color;
  return layer;
}

// A 2 x 2 picture file: red, green / blue, white.
QString writeChecker(const QTemporaryDir& dir) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, 0xffff0000);
  image.setPixel(1, 0, 0xff00ff00);
  image.setPixel(0, 1, 0xff0000ff);
  image.setPixel(1, 1, 0xffffffff);
  const QString path = dir.filePath(QStringLiteral("pic.png"));
  EXPECT_TRUE(image.save(path));
  return path;
}

TEST(LayerBrush, SolidAndAnyOtherFillTypePaintTheColour) {
  for (int type : {0, 7, -1}) {
    stLayer layer = solidLayer(0x80ff0000);
    layer.fillType = type;
    stLayerBrush b;
    CreateLayerBrush(&b, &layer, {0, 0, 4, 4}, nullptr, 1, 1);
    EXPECT_EQ(b.kind, kBrushSolid) << type;
    EXPECT_EQ(pixel(painted(b, 4, 4), 2, 2), 0x80800000u) << "premultiplied, " << type;
  }
}

// The picture is tiled from the rectangle's top-left, by its own size times (sx, sy) or stretched
// to the rectangle; one that does not load leaves the solid colour.
TEST(LayerBrush, TexturesTileFromTheRectangleOrFallBackToTheColour) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  stLayer layer = solidLayer(0xff123456);
  layer.fillType = 2;
  ASSERT_TRUE(setTexturePath(layer, writeChecker(dir)));

  stLayerBrush b;
  CreateLayerBrush(&b, &layer, {1, 1, 9, 9}, nullptr, 2, 2);
  ASSERT_EQ(b.kind, kBrushTexture);
  QImage image = painted(b, 10, 10);
  // Cells of 2 x 2 pixels starting at (1, 1).
  EXPECT_EQ(pixel(image, 1, 1), 0xffff0000u);
  EXPECT_EQ(pixel(image, 2, 2), 0xffff0000u);
  EXPECT_EQ(pixel(image, 3, 1), 0xff00ff00u);
  EXPECT_EQ(pixel(image, 1, 3), 0xff0000ffu);
  EXPECT_EQ(pixel(image, 5, 5), 0xffff0000u) << "tiled";
  EXPECT_EQ(pixel(image, 0, 0), 0xffffffffu) << "tiled before the rectangle too";

  // A brush rebuilt for the same file keeps its picture, so each character does not decode it.
  ASSERT_TRUE(QFile::remove(texturePath(layer)));
  layer.stretch = 1;
  CreateLayerBrush(&b, &layer, {1, 1, 9, 9}, nullptr, 2, 2);
  image = painted(b, 10, 10);
  EXPECT_EQ(pixel(image, 4, 4), 0xffff0000u) << "cells of 4 x 4";
  EXPECT_EQ(pixel(image, 5, 4), 0xff00ff00u);
  EXPECT_EQ(pixel(image, 8, 8), 0xffffffffu);

  ASSERT_TRUE(setTexturePath(layer, dir.filePath(QStringLiteral("missing.png"))));
  CreateLayerBrush(&b, &layer, {1, 1, 9, 9}, nullptr, 2, 2);
  EXPECT_EQ(b.kind, kBrushSolid);
  EXPECT_EQ(pixel(painted(b, 4, 4), 1, 1), 0xff123456u);
}

// Red at 0 to blue at 1 across the rectangle grown by one pixel, repeating beyond it (an edge
// band reaches outside its rectangle, and must not be padded with the end colour).
TEST(LayerBrush, LinearGradientRunsAtTheAngleAndRepeats) {
  const stLayer layer = gradientLayer(0, 0, {{0, 0xffff0000}, {1, 0xff0000ff}});
  stLayerBrush b;
  CreateLayerBrush(&b, &layer, {10, 0, 110, 4}, nullptr, 1, 1);
  ASSERT_EQ(b.kind, kBrushGradient);
  const QImage image = painted(b, 140, 4);
  EXPECT_GE(channel(pixel(image, 10, 2), 16), 250);
  EXPECT_LE(channel(pixel(image, 10, 2), 0), 5);
  EXPECT_GE(channel(pixel(image, 109, 2), 0), 250);
  EXPECT_LE(channel(pixel(image, 109, 2), 16), 5);
  for (int x = 11; x < 110; ++x) {
    EXPECT_LE(channel(pixel(image, x, 2), 16), channel(pixel(image, x - 1, 2), 16)) << x;
  }
  // One period is 102 pixels: past the right edge the gradient starts red again.
  EXPECT_GE(channel(pixel(image, 112, 2), 16), 245);
  EXPECT_LE(channel(pixel(image, 112, 2), 0), 10);
}

// At 45 degrees over 100 x 20 the end points lie on the lines through the outermost corners, so
// the top-left and bottom-right corners take the end colours.
TEST(LayerBrush, AngledGradientPutsTheEndColoursInTheCorners) {
  const stLayer layer = gradientLayer(0, 45, {{0, 0xffff0000}, {1, 0xff0000ff}});
  stLayerBrush b;
  CreateLayerBrush(&b, &layer, {1, 1, 99, 19}, nullptr, 1, 1);  // grown to (0, 0, 100, 20)
  const QImage image = painted(b, 100, 20);
  EXPECT_LE(test::channelDistance(pixel(image, 0, 0), 0xffff0000), 6);
  EXPECT_LE(test::channelDistance(pixel(image, 99, 19), 0xff0000ff), 6);
  const uint32_t middle = pixel(image, 50, 10);
  EXPECT_NEAR(channel(middle, 16), 128, 8);
  EXPECT_NEAR(channel(middle, 0), 128, 8);
}

// A path gradient runs from the first stop on the path to the last at the rectangle's centre, and
// paints nothing outside the path.
TEST(LayerBrush, PathGradientFollowsTheShape) {
  const stLayer layer = gradientLayer(1, 0, {{0, 0xffff0000}, {1, 0xff0000ff}});
  QPainterPath ellipse;
  ellipse.addEllipse(QRectF(0, 0, 60, 40));
  stLayerBrush b;
  CreateLayerBrush(&b, &layer, {0, 0, 60, 40}, &ellipse, 1, 1, QRect(0, 0, 70, 50));
  ASSERT_EQ(b.kind, kBrushGradient);
  const QImage image = painted(b, 70, 50);
  EXPECT_LE(test::channelDistance(pixel(image, 30, 20), 0xff0000ff), 8) << "centre";
  EXPECT_GE(channel(pixel(image, 1, 20), 16), 200) << "at the outline";
  EXPECT_EQ(alphaOf(pixel(image, 65, 45)), 0) << "outside the path";
  EXPECT_EQ(alphaOf(pixel(image, 1, 1)), 0);

  // Without a path the same layer is a linear gradient.
  CreateLayerBrush(&b, &layer, {0, 0, 60, 40}, nullptr, 1, 1);
  EXPECT_EQ(alphaOf(pixel(painted(b, 70, 50), 1, 1)), 255);
}

}  // namespace
}  // namespace orvella
