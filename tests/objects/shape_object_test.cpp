/*
 * Exercises a page object that draws one of many shapes chosen by a kind number, from creation and
 * editing to rotated handles, zooming and playout. A fake page and editor context stand in for the
 * application: the shape takes its starting look from the editor's defaults and its zoom and
 * scroll from the page, and draws into a surface the page hands back as an image. Two coordinate
 * sets run through the tests, logical boxes at zoom 100 and display boxes at the page's zoom, with
 * an adjustment point held relative to the box. Rendered images are cached, so many checks compare
 * pixel pointers to tell whether an edit kept or dropped the picture.
 */
#include "objects/shape_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <QImage>
#include <QPainter>

#include "objects/drag_tracker.h"
#include "render/geometry.h"
#include "render/render_math.h"
#include "render/shape_image.h"
#include "tests/objects/fake_page.h"
#include "tests/render/title_test_util.h"

namespace orvella {
namespace {

using test::FakeEditorContext;
using test::FakePage;
using test::OwnedImage;

// Fully opaque, so the premultiplied surfaces hold exactly this value and pixel() can be compared
// with it directly.
constexpr uint32_t kFill = 0xff20a040;

// Fields of the packed records are read by value.
template <typename T>
T copy(T value) {
  return value;
}

// The left button counts as held, so resize drags use the same helper for press and for move.
PointerEvent down(QPoint at) { return {at, Qt::LeftButton, Qt::NoModifier}; }
PointerEvent up(QPoint at) { return {at, Qt::NoButton, Qt::NoModifier}; }

// The page keeps a pointer to the editor context, so editor is declared first and is destroyed
// after page.
class ShapeTest : public ::testing::Test {
 protected:
  ShapeTest() {
    editor.defaults.layerSet = test::solidLayers(kFill, 0xff000000, 0xff000000, 0xff000000);
    zeroFill(editor.defaults.textParams);
    // Must be set before a test builds a shape, because a shape has the editor's defaults as soon
    // as it is constructed.
    page.editorContext = &editor;
  }

  // A shape of kind on the page whose logical box is r and whose adjustment point is set through
  // a creation drag (the kind's default), then prepared as the editor does.
  std::unique_ptr<CLMXObjectShape> shapeAt(int32_t kind, RectI r) {
    auto shape = std::make_unique<CLMXObjectShape>(&page, kind);
    // EXPECT rather than ASSERT: a fatal gtest assertion returns void and does not compile in a
    // function that returns a value.
    EXPECT_TRUE(shape->TrackCreate(r));
    shape->Prepare();
    return shape;
  }

  FakeEditorContext editor;
  FakePage page;
};

// Kinds outside the known range, here 28 and -1, fall back to the generic name and have no
// adjustment handle.
TEST_F(ShapeTest, NamesAndAdjustHandlesByKind) {
  struct Case {
    int32_t kind;
    const char* name;
    bool adjust;
  };
  const Case cases[] = {
      {0, "사각형", false},  {1, "둥근 사각형", true}, {2, "타원", false},     {3, "원", false},
      {4, "타이틀 바", true}, {5, "타이틀 바", true},   {6, "마름모", false},   {7, "오각형", true},
      {8, "육각형", true},    {9, "팔각형", true},      {10, "별", false},      {11, "화살표", true},
      {14, "화살표", true},   {15, "삼각형", true},     {18, "삼각형", true},   {19, "타이틀 바", true},
      {27, "타이틀 바", true}, {28, "도형", false},     {-1, "도형", false},
  };
  for (const Case& c : cases) {
    CLMXObjectShape shape(&page, c.kind);
    EXPECT_EQ(shape.GetName(), QString::fromUtf8(c.name)) << c.kind;
    EXPECT_EQ(shape.HasAdjustHandle(), c.adjust) << c.kind;
    EXPECT_EQ(shape.GetType(), kObjectShape);
  }
}

TEST_F(ShapeTest, RescaleAdjustFollowsTheBoxByKind) {
  const RectI oldBox{0, 0, 100, 50};
  const RectI newBox{30, 40, 230, 140};  // 200 x 100; only the sizes count
  const QPointF start(20, 10);
  struct Case {
    int32_t kind;
    QPointF expected;
  };
  // Both sides double, so a scaled (20, 10) gives (40, 20), as for kinds 11 to 14. Other kinds
  // scale one axis and keep the other, or pin it to an edge: kind 4 puts y at the new height 100,
  // kind 5 at 0. Kinds 7 and 16 hold x at 10, kind 15 holds it 10 short of the right edge (200 -
  // 10 = 190), and kinds 18 and 26 hold y 10 short of the bottom (100 - 10 = 90).
  const Case cases[] = {
      {1, {40, 10}},   {4, {20, 100}},  {5, {20, 0}},    {7, {10, 20}},   {8, {40, 10}},
      {9, {40, 10}},   {11, {40, 20}},  {12, {40, 20}},  {13, {40, 20}},  {14, {40, 20}},
      {15, {190, 20}}, {16, {10, 20}},  {17, {40, 10}},  {27, {40, 10}},  {18, {40, 90}},
      {26, {40, 90}},  {0, {20, 10}},   {2, {20, 10}},   {3, {20, 10}},   {6, {20, 10}},
      {10, {20, 10}},
  };
  for (const Case& c : cases) {
    CLMXObjectShape shape(&page, c.kind);
    EXPECT_EQ(shape.RescaleAdjust(oldBox, newBox, start), c.expected) << "kind " << c.kind;
  }

  // A title bar made narrower than its point moves the point to the new right edge.
  CLMXObjectShape bar(&page, 4);
  EXPECT_EQ(bar.RescaleAdjust(oldBox, {0, 0, 10, 30}, start), QPointF(10, 30));

  // A flat old box has nothing to scale by: the point stays, and stays a number.
  for (int32_t kind : {1, 7, 11, 14, 18}) {
    CLMXObjectShape shape(&page, kind);
    // One zero side is enough to leave both coordinates alone, even for kind 7, whose x would
    // otherwise become 10.
    for (const RectI flat : {RectI{0, 0, 0, 50}, RectI{0, 0, 100, 0}}) {
      const QPointF p = shape.RescaleAdjust(flat, newBox, start);
      EXPECT_EQ(p, start) << "kind " << kind;
    }
  }
}

TEST_F(ShapeTest, DraggedAdjustStaysInsideTheBox) {
  struct Case {
    int32_t kind;
    RectI box;
    QPointF start;
    int dx, dy;
    QPointF expected;
  };
  // Each expected value is start plus the drag on the axes that kind lets move, then clamped. For
  // kind 11 both move: x is 50 - 70 = -20, raised to 1, and y is 12 + 99 = 111, cut to the height
  // 50. For kind 15 only y moves: 25 - 5 = 20, while x stays 90 despite the drag of 50.
  const Case cases[] = {
      // Rounded rectangle: at most half the smaller side, at least 1.
      {1, {0, 0, 100, 40}, {10, 10}, 100, 0, {20, 10}},
      {1, {0, 0, 100, 40}, {10, 10}, -100, 0, {1, 10}},
      // Only the kind's own axis moves; the other is still clamped into the box.
      {1, {0, 0, 100, 5}, {2, 10}, 1, 50, {2.5, 5}},
      {7, {0, 0, 100, 50}, {10, 25}, 30, 10, {10, 35}},
      {7, {0, 0, 100, 50}, {10, 25}, 0, 90, {10, 50}},
      {8, {0, 0, 100, 50}, {25, 10}, 60, 0, {50, 10}},
      {11, {0, 0, 100, 50}, {50, 12}, -70, 99, {1, 50}},
      {15, {0, 0, 100, 50}, {90, 25}, 50, -5, {90, 20}},
      {21, {0, 0, 100, 50}, {50, 40}, 500, 0, {100, 40}},
      // Trapezoid: at most half the width, halved as an integer.
      {27, {0, 0, 101, 50}, {40, 10}, 30, 0, {50, 10}},
      // No point to move.
      {0, {0, 0, 100, 50}, {0, 0}, 30, 30, {0, 0}},
      // A box under one pixel still gives a point of 1, never a division or a NaN.
      {12, {0, 0, 0, 0}, {0, 0}, 7, 7, {1, 1}},
  };
  for (const Case& c : cases) {
    CLMXObjectShape shape(&page, c.kind);  // its box starts empty
    // The zero box of the last case is the state a new shape is already in, so it needs no
    // creation drag.
    if (!c.box.isEmpty()) {
      ASSERT_TRUE(shape.TrackCreate(c.box));
    }
    // The start point is passed in, so the default point that TrackCreate gave the shape has no
    // effect on the result.
    EXPECT_EQ(shape.draggedAdjust(c.start, c.dx, c.dy), c.expected)
        << "kind " << c.kind << " d " << c.dx << "," << c.dy;
  }
}

TEST_F(ShapeTest, NewShapesTakeTheEditorsDefaultsAndPostTheirOwn) {
  editor.defaults.textParams.settings[stTextParams::kEdgeSize] = 7;
  CLMXObjectShape shape(&page, 1);
  EXPECT_EQ(copy(shape.layers().layers[0].color), kFill);
  EXPECT_EQ(copy(shape.textParams().settings[stTextParams::kEdgeSize]), 7);

  stLayer red = shape.layers().layers[0];
  red.color = 0xffff0000;
  // The command code picks the slot, not the layer the record came from: a copy of layer 0 lands
  // in layer 2.
  ASSERT_TRUE(shape.ApplyCommand(red, kCmdOutlineLayer));
  shape.PostAttributesToFrame();
  EXPECT_EQ(copy(editor.selection.layerSet.layers[2].color), 0xffff0000u);
  EXPECT_EQ(copy(editor.selection.textParams.settings[stTextParams::kEdgeSize]), 7);
  // One notification in total covers the layers and the text settings together.
  EXPECT_EQ(editor.notifications, 1);
}

TEST_F(ShapeTest, CommandsChangeTheLookOrThePlace) {
  page.beginSurface();
  auto shape = shapeAt(0, {10, 10, 60, 40});
  // Draws again before each case, since the previous one may have dropped the image and the
  // pointer comparison needs a live one to start from.
  const auto drawn = [&] {
    shape->Draw();
    return shape->editorImage().pixels != nullptr;
  };

  stTextParams params = shape->textParams();
  params.settings[stTextParams::kOutlineSize] = 4;
  stLayer layer = shape->layers().layers[3];
  layer.color = 0xff123456;
  struct Case {
    const char* name;
    CommandValue value;
    int32_t code;
    bool applied;
    bool imageKept;
  };
  // A refused command must leave the image alone: a value of the wrong type, a rotation equal to
  // the current one, or a font command that means nothing to a shape. A nudge is applied yet keeps
  // the image, because moving does not change the picture.
  const Case cases[] = {
      {"edge size", params, kCmdEdgeSize, true, false},
      {"shadow type", params, kCmdShadowType, true, false},
      {"shadow layer", layer, kCmdShadowLayer, true, false},
      {"layer given a rectangle", RectI{0, 0, 5, 5}, kCmdFillLayer, false, true},
      {"nudge", CommandOffset{3, -2}, kCmdNudgeLeft, true, true},
      {"current rotation", int32_t{0}, kCmdRotation, false, true},
      {"font size", stFontDesc{}, kCmdFontSize, false, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(drawn()) << c.name;
    const uint32_t* before = shape->editorImage().pixels;
    EXPECT_EQ(shape->ApplyCommand(c.value, c.code), c.applied) << c.name;
    EXPECT_EQ(shape->editorImage().pixels == before, c.imageKept) << c.name;
  }
  // The outline size arrived with commands named for edge size and shadow type, so a settings
  // command is not limited to the setting in its name.
  EXPECT_EQ(copy(shape->textParams().settings[stTextParams::kOutlineSize]), 4);
  EXPECT_EQ(copy(shape->layers().layers[3].color), 0xff123456u);
  // The nudge moves by the offset in its value, (3, -2), even though its code says left: 10 + 3 =
  // 13 and 10 - 2 = 8.
  EXPECT_EQ(shape->displayRect(), (RectI{13, 8, 63, 38}));
  EXPECT_EQ(shape->logicalRect(), (RectI{13, 8, 63, 38}));

  // 900 takes only the top-left: the size stays, and the image moves with the box.
  ASSERT_TRUE(drawn());
  const stImage image = shape->editorImage();
  ASSERT_TRUE(shape->ApplyCommand(RectI{100, 50, 101, 51}, kCmdSetDisplayRect));
  EXPECT_EQ(shape->displayRect(), (RectI{100, 50, 150, 80}));
  EXPECT_EQ(shape->editorImage().pixels, image.pixels);
  // The box went from (13, 8) to (100, 50), so the image shifts by the same 87 and 42.
  EXPECT_EQ(shape->editorImage().x, image.x + 87);
  EXPECT_EQ(shape->editorImage().y, image.y + 42);

  ASSERT_TRUE(shape->ApplyCommand(int32_t{30}, kCmdRotation));
  EXPECT_EQ(shape->GetRotation(), 30);
  EXPECT_EQ(shape->editorImage().pixels, nullptr);
}

TEST_F(ShapeTest, StylesApplyOnlyForTheShapeStyleCommand) {
  page.beginSurface();
  auto shape = shapeAt(2, {10, 10, 60, 40});
  stShape style;
  shape->GetStyle(&style);
  EXPECT_EQ(copy(style.layerSet.layers[0].color), kFill);
  style.layerSet.layers[0].color = 0xff0000ff;
  style.textParams.settings[stTextParams::kEdgeSize] = 3;

  shape->Draw();
  const uint32_t* image = shape->editorImage().pixels;
  // The return value is 1 whether or not the style is taken, so only the layers and the image show
  // that this code was ignored.
  EXPECT_EQ(shape->ApplyStyle(&style, 40054), 1);
  EXPECT_EQ(copy(shape->layers().layers[0].color), kFill);
  EXPECT_EQ(shape->editorImage().pixels, image);

  EXPECT_EQ(shape->ApplyStyle(&style, kCmdShapeStyle), 1);
  EXPECT_EQ(copy(shape->layers().layers[0].color), 0xff0000ffu);
  EXPECT_EQ(copy(shape->textParams().settings[stTextParams::kEdgeSize]), 3);
  EXPECT_EQ(shape->editorImage().pixels, nullptr);
}

TEST_F(ShapeTest, TheAdjustmentPointFollowsTheZoom) {
  page.zoomPercent = 50;
  CLMXObjectShape shape(&page, 11);
  // Through the buffer record the stored point is the logical one.
  ByteWriter out;
  {
    // With no page the source works at zoom 100, so what it writes is already logical.
    CLMXObjectShape source(nullptr, 11);
    source.TrackCreate({20, 40, 220, 140});  // default point (100, 25) at zoom 100
    source.WriteBuffer(out);
  }
  const QByteArray bytes = out.take();
  ByteReader in(bytes);
  ASSERT_TRUE(shape.ReadBuffer(in, false));
  shape.Prepare();
  EXPECT_EQ(shape.zoomFactor(), 0.5f);
  // At zoom 50 the logical box (20, 40, 220, 140) and the point (100, 25) are halved for display.
  EXPECT_EQ(shape.displayRect(), (RectI{10, 20, 110, 70}));
  EXPECT_EQ(shape.displayAdjust(), QPointF(50, 12.5));

  // A move keeps the logical point; a drag of the point converts it back.
  ASSERT_TRUE(shape.ApplyCommand(CommandOffset{5, 5}, kCmdNudgeRight));
  EXPECT_EQ(shape.logicalAdjust(), QPointF(100, 25));
  // The new point is given in display units relative to the box; dividing by 0.5 stores (120, 40).
  ASSERT_TRUE(shape.TrackAdjustHandle({60, 20}));
  EXPECT_EQ(shape.logicalAdjust(), QPointF(120, 40));
  // The nudge of 5 display pixels was 10 logical ones at zoom 50, which moves the box from (20,
  // 40) to (30, 50).
  EXPECT_EQ(shape.logicalRect(), (RectI{30, 50, 230, 150}));

  page.zoomPercent = 200;
  shape.OnZoom();
  EXPECT_EQ(shape.displayAdjust(), QPointF(240, 80));
  EXPECT_EQ(shape.zoomFactor(), 2.0f);
  // Setting the page resets the zoom factor to 1 and empties the display box, although the page
  // itself is still at 200.
  shape.SetPage(&page);
  EXPECT_EQ(shape.zoomFactor(), 1.0f);
  EXPECT_TRUE(shape.displayRect().isEmpty());
}

TEST_F(ShapeTest, TheDiamondSitsOnTheTurnedAdjustmentPoint) {
  page.scroll = QPoint(0, 10);
  auto shape = shapeAt(7, {100, 100, 200, 160});  // pentagon: point (10, 30)
  ASSERT_EQ(shape->displayAdjust(), QPointF(10, 30));
  // Surface point (110, 120); the square round it spans 105..114 both ways.
  EXPECT_TRUE(shape->HitAdjustHandle(105, 115));
  EXPECT_TRUE(shape->HitAdjustHandle(114, 124));
  EXPECT_FALSE(shape->HitAdjustHandle(115, 120));
  EXPECT_FALSE(shape->HitAdjustHandle(110, 125));

  // A quarter turn about the centre (150, 120) carries it to (150, 80); the box stands upright.
  ASSERT_TRUE(shape->ApplyCommand(int32_t{90}, kCmdRotation));
  // The bounding box is in page coordinates, without the scroll of 10: the centre is (150, 130)
  // here and (150, 120) on the surface. The 100 x 60 box becomes 60 wide and 100 high.
  EXPECT_EQ(shape->GetBoundingRect(), (RectI{120, 80, 180, 180}));
  EXPECT_TRUE(shape->HitAdjustHandle(150, 80));
  EXPECT_FALSE(shape->HitAdjustHandle(110, 120));

  // Kinds without a point have no diamond to hit, not even at their corner.
  auto box = shapeAt(0, {100, 100, 200, 160});
  // The box's top-left corner is (100, 100) on the page, and the scroll of 10 puts it at (100, 90)
  // on the surface.
  EXPECT_FALSE(box->HitAdjustHandle(100, 90));

  page.beginSurface();
  // The handle positions are worked out first, because the rotation has moved them; the diamond
  // must then be painted at the turned point.
  shape->ComputeHandles();
  shape->DrawHandles();
  const QImage surface = page.takeSurface();
  EXPECT_EQ(surface.pixel(150, 80), 0xFFFCFC3Cu);
}

TEST_F(ShapeTest, DrawMakesTheImageOnceAndOnlyWhenVisible) {
  page.beginSurface();
  auto shape = shapeAt(0, {10, 10, 60, 40});
  shape->Draw();
  const uint32_t* image = shape->editorImage().pixels;
  ASSERT_NE(image, nullptr);
  shape->Draw();
  // The same pointer after a second Draw means the cached image was reused.
  EXPECT_EQ(shape->editorImage().pixels, image);
  const QImage surface = page.takeSurface();
  EXPECT_EQ(surface.pixel(35, 25), kFill);
  EXPECT_EQ(surface.pixel(70, 25), 0u);

  // The same picture into another surface, as thumbnails take it.
  QImage thumbnail(100, 60, QImage::Format_ARGB32_Premultiplied);
  thumbnail.fill(0);
  QPainter painter(&thumbnail);
  shape->DrawTo(&painter);
  painter.end();
  EXPECT_EQ(thumbnail.pixel(35, 25), kFill);
  EXPECT_EQ(shape->editorImage().pixels, image);

  auto away = shapeAt(0, {1000, 1000, 1050, 1040});
  page.beginSurface();
  away->Draw();
  // A shape out of view gets no image at all, so code that reads editorImage() after Draw must
  // allow for null pixels.
  EXPECT_EQ(away->editorImage().pixels, nullptr);
}

TEST_F(ShapeTest, BlinkingShapesAreHatched) {
  page.beginSurface();
  auto shape = shapeAt(0, {0, 0, 40, 40});
  shape->DrawBlinkMarks();
  // Until blinking is switched on the call paints nothing, so the surface equals a cleared image
  // of the page's size.
  EXPECT_EQ(page.takeSurface(), [&] {
    QImage blank(page.rect.width(), page.rect.height(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(0);
    return blank;
  }());

  shape->SetBlink(true);
  EXPECT_TRUE(shape->GetBlink());
  page.beginSurface();
  shape->DrawBlinkMarks();
  const QImage surface = page.takeSurface();
  int grey = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) grey += surface.pixel(x, y) == 0xff808080u;
  }
  // The box holds 40 x 40 = 1600 pixels; between a quarter and three quarters must be grey, which
  // shows a hatch without fixing its exact pattern.
  EXPECT_GT(grey, 400);
  EXPECT_LT(grey, 1200);
  EXPECT_EQ(surface.pixel(45, 20), 0u);
}

TEST_F(ShapeTest, ResizingKeepsCirclesRoundAndTheBoxInOrder) {
  ResizeTracker tracker;
  auto circle = shapeAt(3, {0, 0, 100, 100});
  // Handle 3 is the middle of the right side. Only the width is dragged, to 150, and the circle's
  // height follows it.
  ASSERT_TRUE(tracker.press(*circle, 3, down({100, 50})));
  tracker.move(down({150, 50}));
  EXPECT_FALSE(tracker.overlay().isEmpty());
  ASSERT_TRUE(tracker.release(up({150, 50})));
  EXPECT_EQ(circle->displayRect(), (RectI{0, 0, 150, 150}));
  EXPECT_EQ(circle->logicalRect(), (RectI{0, 0, 150, 150}));

  // Dragging the left edge past the right one turns the box round, in order.
  auto bar = shapeAt(4, {0, 0, 100, 50});  // point (40, 50)
  ASSERT_TRUE(tracker.press(*bar, 7, down({0, 25})));
  // There is no move before this release, so the release position alone must set the final box.
  // The left edge lands at 130, past the right edge at 100, and the two swap; the new width of 30
  // then cuts the point's x from 40 to 30.
  ASSERT_TRUE(tracker.release(up({130, 25})));
  EXPECT_EQ(bar->displayRect(), (RectI{100, 0, 130, 50}));
  EXPECT_EQ(bar->displayAdjust(), QPointF(30, 50));
}

TEST_F(ShapeTest, TheUpdateAreaCoversTheBoxAfterAResize) {
  page.beginSurface();
  auto shape = shapeAt(0, {10, 10, 60, 40});
  shape->Draw();
  ASSERT_TRUE(shape->TrackResize({10, 10, 300, 200}));
  // The image is dropped but not yet made again; what is to be painted still counts.
  const RectI update = shape->GetUpdateRect();
  // The update area must reach at least 50 pixels beyond the new right and bottom edges, computed
  // from the box since there is no image to measure.
  EXPECT_GE(update.r, 300 + 50);
  EXPECT_GE(update.b, 200 + 50);
}

// Playout ----------------------------------------------------------------------------------------

class ShapePlayoutTest : public ShapeTest {
 protected:
  // A QImage built from a size has undefined pixels, and the tests read untouched ones as 0.
  ShapePlayoutTest() { frame.fill(0); }

  QImage frame{200, 120, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(ShapePlayoutTest, RenderScaledDrawsAtOutputScaleIntoSurfaceAOnly) {
  auto shape = shapeAt(0, {10, 10, 60, 40});
  QImage other(frame);
  {
    // The inner scope ends both painters before the images are read.
    QPainter a(&frame);
    QPainter b(&other);
    shape->RenderScaled(&a, &b, 200, 120, 2.0f, 2.0f);
  }
  EXPECT_EQ(frame.pixel(60, 50), kFill);   // inside (20, 20, 120, 80)
  EXPECT_EQ(frame.pixel(130, 50), 0u);
  EXPECT_EQ(other.pixel(60, 50), 0u);

  // Wholly outside the output frame: nothing at all.
  QImage untouched(frame.size(), frame.format());
  untouched.fill(0);
  auto away = shapeAt(0, {300, 10, 350, 40});
  QPainter c(&untouched);
  away->RenderScaled(&c, nullptr, 200, 120, 1.0f, 1.0f);
  c.end();
  // Rows of 32-bit pixels have no padding, so the whole image can be scanned as one run of width
  // times height values.
  EXPECT_TRUE(std::all_of(reinterpret_cast<const uint32_t*>(untouched.constBits()),
                          reinterpret_cast<const uint32_t*>(untouched.constBits()) +
                              untouched.width() * untouched.height(),
                          [](uint32_t p) { return p == 0; }));
}

TEST_F(ShapePlayoutTest, The486LineOutputStretchesTheScaleOneImageAcross) {
  auto shape = shapeAt(11, {101, 20, 301, 120});
  OwnedImage unit;
  // The reference is the same shape rendered at scale 1, which the playout image is then measured
  // against.
  ASSERT_TRUE(RenderShapeImage(&unit.image, shape->logicalRect(), &shape->textParams(),
                               &shape->layers(), 11, shape->logicalAdjust(), 1, 1, 0, nullptr));
  shape->PrepareScrollImage(720, 486);
  const stImage& image = shape->playoutImage();
  ASSERT_NE(image.pixels, nullptr);
  EXPECT_EQ(image.x, RoundToInt(unit.image.x * 1.125f));
  // Only the box is stretched, from 200 to 200 * 1.125 = 225, so whatever the image holds beyond
  // the box keeps its width. Vertically nothing changes.
  EXPECT_EQ(image.width, unit.image.width + 225 - 200);
  EXPECT_EQ(image.y, unit.image.y);
  EXPECT_EQ(image.height, unit.image.height);
  EXPECT_EQ(shape->GetScrollExtent(), QSize(image.x + image.width, image.y + image.height));
  // Ending playout drops the image, and the extent, which is the image's right and bottom edge,
  // falls back to zero.
  shape->EndScrollPlayout();
  EXPECT_EQ(shape->playoutImage().pixels, nullptr);
  EXPECT_EQ(shape->GetScrollExtent(), QSize(0, 0));
}

TEST_F(ShapePlayoutTest, The576LineOutputScalesThePointByEachAxis) {
  // An arrow's head: its y scales with the height (1.2), not with the width (1.125).
  auto shape = shapeAt(11, {100, 100, 300, 200});
  shape->PrepareScrollImage(720, 576);
  const stImage& image = shape->playoutImage();
  ASSERT_NE(image.pixels, nullptr);
  OwnedImage expected;
  RectI scaled;
  ScaleRect(&scaled, shape->logicalRect(), 1.125f, 1.2f);
  const QPointF a = shape->logicalAdjust();
  // The default point (100, 25) becomes (112.5, 30); using 1.125 for y as well would give 28.125
  // and a different head.
  ASSERT_TRUE(RenderShapeImage(&expected.image, scaled, &shape->textParams(), &shape->layers(), 11,
                               QPointF(a.x() * 1.125f, a.y() * 1.2f), 1.125f, 1.2f, 0, nullptr));
  // The sizes must match before memcmp, which would otherwise read past the end of the smaller
  // image.
  ASSERT_EQ(image.width, expected.image.width);
  ASSERT_EQ(image.height, expected.image.height);
  EXPECT_EQ(std::memcmp(image.pixels, expected.image.pixels,
                        sizeof(uint32_t) * image.width * image.height),
            0);
}

TEST_F(ShapePlayoutTest, ScrollBandsShowTheirPartOfThePlayoutImage) {
  auto shape = shapeAt(0, {10, 100, 60, 300});
  shape->BeginScrollPlayout(200, 1080);
  shape->PrepareScrollImage(200, 1080);
  ASSERT_NE(shape->playoutImage().pixels, nullptr);
  EXPECT_EQ(shape->GetScrollExtent(), QSize(60, 300));

  QPainter painter(&frame);
  // The band is 120 rows high, like the frame, and its top is subtracted from page rows: the
  // shape's last row, 299, lands on frame row 49.
  shape->RenderScrollBand({0, 250, 200, 370}, &painter, nullptr, 0);
  painter.end();
  EXPECT_EQ(frame.pixel(30, 0), kFill);   // band row 0 is page row 250
  EXPECT_EQ(frame.pixel(30, 49), kFill);
  EXPECT_EQ(frame.pixel(30, 50), 0u);     // page row 300, below the shape
  EXPECT_EQ(frame.pixel(70, 10), 0u);
  shape->EndScrollPlayout();
}

}  // namespace
}  // namespace orvella
