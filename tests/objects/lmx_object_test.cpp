/*
 * Checks the geometry, hit testing, commands and drawing of a page object, using a ProbeObject
 * tied to a FakePage. The page supplies the zoom, scroll, origin and rectangle, so a test sets
 * those first, then the object's boxes, and then calls the method under test. The display box is
 * the logical box scaled by the zoom, and the handles are computed from the display box.
 * Googletest builds a new fixture for each test, but the cases of one table share it, so earlier
 * cases can leave state behind.
 */
#include "objects/lmx_object.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include "render/overlay_dc.h"
#include "tests/objects/fake_page.h"

namespace orvella {
namespace {

using test::FakePage;
using test::ProbeObject;

std::string show(const RectI& r) { return ::testing::PrintToString(r); }

class ObjectTest : public ::testing::Test {
 protected:
  // A display box with its logical box following at the page's zoom.
  void place(const RectI& display) {
    // The order matters: the logical box and the handles are both computed from the display box,
    // so that is set first.
    object.setDisplayRect(display);
    object.UpdateLogicalRect(false);
    object.ComputeHandles();
  }

  FakePage page;
  ProbeObject object{&page};
};

// Conversions -----------------------------------------------------------------------------------

TEST_F(ObjectTest, LogicalToDisplayRoundsHalfAwayFromZero) {
  struct Case {
    float zoom;
    RectI logical, display;
  };
  // At 50 %, 11 becomes 5.5 and rounds to 6, while -5 becomes -2.5 and rounds to -3. Truncation
  // would give 5 and -2.
  const Case cases[] = {
      {50, {11, 21, 111, 71}, {6, 11, 56, 36}},
      {50, {-5, -3, 5, 3}, {-3, -2, 3, 2}},
      {25, {1, 2, 3, -3}, {0, 1, 1, -1}},
      {35, {10, -10, 30, 1}, {4, -4, 11, 0}},
      {45, {10, -30, -10, 30}, {5, -14, -5, 14}},
      {75, {1, 3, 5, -7}, {1, 2, 4, -5}},
      {150, {1, 3, -5, 7}, {2, 5, -8, 11}},
      {400, {1, -1, 3, 5}, {4, -4, 12, 20}},
      // At exactly 100 the rectangles are copies, inverted ones and values a float cannot hold
      // included.
      {100, {1, -7, -3, 9}, {1, -7, -3, 9}},
      {100,
       {16777217, -16777219, 2000000001, 2147483647},
       {16777217, -16777219, 2000000001, 2147483647}},
  };
  for (const Case& c : cases) {
    page.zoomPercent = c.zoom;
    object.setLogicalRect(c.logical);
    object.LogicalToDisplay();
    EXPECT_EQ(object.displayRect(), c.display) << "zoom " << c.zoom << " " << show(c.logical);
    object.setLogicalRect({});
    object.OnZoom();  // the base's zoom step is the same conversion
    EXPECT_EQ(object.displayRect(), (RectI{})) << "zoom " << c.zoom;
  }
}

TEST_F(ObjectTest, DisplayToLogicalConvertsTheCornerAndKeepsTheGivenSize) {
  struct Case {
    float zoom;
    RectI display;
    RectI oldLogical;
    RectI keepSize, convertAll;
  };
  // keepSize is the converted corner plus the old logical size: at 50 % the corner (6, 11) becomes
  // (12, 22), and an old size of 33 by 7 ends at (45, 29). convertAll divides all four edges by
  // the zoom, so (56, 36) becomes (112, 72) whatever the old box was.
  const Case cases[] = {
      {50, {6, 11, 56, 36}, {0, 0, 100, 50}, {12, 22, 112, 72}, {12, 22, 112, 72}},
      {50, {6, 11, 56, 36}, {0, 0, 33, 7}, {12, 22, 45, 29}, {12, 22, 112, 72}},
      {150, {5, -5, 8, -1}, {0, 0, 10, 10}, {3, -3, 13, 7}, {3, -3, 5, -1}},
      // 0.5 and 1.5 either side of zero: floor-based rounding gets the negative ones wrong.
      {400, {2, -2, 6, -6}, {0, 0, 1, 1}, {1, -1, 2, 0}, {1, -1, 2, -2}},
      {25, {-3, 3, 7, -7}, {0, 0, 1, 1}, {-12, 12, -11, 13}, {-12, 12, 28, -28}},
      {100, {5, 6, -7, 8}, {0, 0, 1, 1}, {5, 6, -7, 8}, {5, 6, -7, 8}},
  };
  for (const Case& c : cases) {
    page.zoomPercent = c.zoom;
    object.setDisplayRect(c.display);
    object.setLogicalRect(c.oldLogical);
    object.UpdateLogicalRect(true);
    EXPECT_EQ(object.logicalRect(), c.keepSize) << "keep size, zoom " << c.zoom;
    object.setLogicalRect(c.oldLogical);
    object.UpdateLogicalRect(false);
    EXPECT_EQ(object.logicalRect(), c.convertAll) << "convert all, zoom " << c.zoom;
  }

  page.zoomPercent = 50;
  object.setDisplayRect({7, -7, 1000, 1000});
  // The corner (7, -7) becomes (14, -14), and the size passed in is added in logical pixels: 14 +
  // 33 = 47 and -14 + 44 = 30.
  object.DisplayToLogical(33, 44);
  EXPECT_EQ(object.logicalRect(), (RectI{14, -14, 47, 30}));
  page.zoomPercent = 100;  // copied as it is, the size included
  object.DisplayToLogical(33, 44);
  EXPECT_EQ(object.logicalRect(), (RectI{7, -7, 1000, 1000}));
}

TEST_F(ObjectTest, ZoomingInAndBackLosesNothing) {
  // Above 100 % every logical pixel has its own display pixel, so the way back is exact.
  for (int zoom = 105; zoom <= 400; zoom += 5) {
    page.zoomPercent = static_cast<float>(zoom);
    for (int v = -301; v <= 301; v += 2) {
      // A negative v gives a box whose bottom lies above its top, so inverted boxes make the trip
      // too. Rounding moves an edge by at most half a display pixel, about 0.48 of a logical pixel
      // at 105 %, so rounding back finds the same integer.
      const RectI logical{v, -v, v + 7, 3 * v};
      object.setLogicalRect(logical);
      object.LogicalToDisplay();
      object.setLogicalRect({});
      object.UpdateLogicalRect(false);
      ASSERT_EQ(object.logicalRect(), logical) << "zoom " << zoom;
    }
  }
}

// Handles ---------------------------------------------------------------------------------------

TEST_F(ObjectTest, HandlesSitOnTheCornersEdgesAndAboveTheTop) {
  struct Case {
    const char* name;
    RectI display;
    bool rotatable;
    int32_t rotation;
    int handle;
    RectI expected;
  };
  // The handles are 8 by 8 squares about their anchors, numbered clockwise from the top-left, with
  // 8 centred 25 above the top edge. A turn is clockwise about the centre of the box: at 90
  // degrees the top-left offset (-50, -25) from (50, 25) becomes (25, -50), so the handle sits
  // about (75, -25).
  const Case cases[] = {
      {"top-left", {0, 0, 100, 50}, false, 0, 0, {-4, -4, 4, 4}},
      {"top-centre", {0, 0, 100, 50}, false, 0, 1, {46, -4, 54, 4}},
      {"top-right", {0, 0, 100, 50}, false, 0, 2, {96, -4, 104, 4}},
      {"right-middle", {0, 0, 100, 50}, false, 0, 3, {96, 21, 104, 29}},
      {"bottom-right", {0, 0, 100, 50}, false, 0, 4, {96, 46, 104, 54}},
      {"bottom-centre", {0, 0, 100, 50}, false, 0, 5, {46, 46, 54, 54}},
      {"bottom-left", {0, 0, 100, 50}, false, 0, 6, {-4, 46, 4, 54}},
      {"left-middle", {0, 0, 100, 50}, false, 0, 7, {-4, 21, 4, 29}},
      {"rotation handle 21 to 29 above", {0, 0, 100, 50}, false, 0, 8, {46, -29, 54, -21}},
      // Centres are integer halves truncated toward zero: -50.5 and -25.5 give -50 and -25.
      {"negative top-centre", {-101, -51, 0, 0}, false, 0, 1, {-54, -55, -46, -47}},
      {"negative right-middle", {-101, -51, 0, 0}, false, 0, 3, {-4, -29, 4, -21}},
      {"not rotatable: rotation ignored", {0, 0, 100, 50}, false, 90, 8, {46, -29, 54, -21}},
      {"90: top-left", {0, 0, 100, 50}, true, 90, 0, {71, -29, 79, -21}},
      {"90: top-centre", {0, 0, 100, 50}, true, 90, 1, {71, 21, 79, 29}},
      {"90: rotation handle", {0, 0, 100, 50}, true, 90, 8, {96, 21, 104, 29}},
      // (53.03, 17.68) from the centre: rounded, not truncated.
      {"45: top-right", {0, 0, 100, 50}, true, 45, 2, {99, 39, 107, 47}},
      {"45: rotation handle", {0, 0, 100, 50}, true, 45, 8, {81, -14, 89, -6}},
  };
  for (const Case& c : cases) {
    object.rotatable = c.rotatable;
    object.setRotation(c.rotation);
    object.setDisplayRect(c.display);
    object.ComputeHandles();
    EXPECT_EQ(object.handle(c.handle), c.expected) << c.name;
  }
  EXPECT_EQ(object.handle(9), RectI{});
  EXPECT_EQ(object.handle(-1), RectI{});
}

TEST_F(ObjectTest, HitHandleFindsTheLowestIndexAndFollowsTheScroll) {
  EXPECT_EQ(object.HitHandle(0, 0), -1) << "no handles before they are computed";
  // On an 8 by 8 box the handle squares overlap, so the search order decides. (2, 2) lies in
  // handles 0, 1 and 7 and gives 0. Right and bottom edges are exclusive: (4, 4) is just outside
  // 0, 1 and 2 and so gives 3.
  place({0, 0, 8, 8});
  struct Case {
    QPoint at;
    int expected;
  };
  const Case cases[] = {{{2, 2}, 0},   {{4, 4}, 3},    {{7, 9}, 4},
                        {{4, -25}, 8}, {{20, 20}, -1}, {{4, -4}, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(object.HitHandle(c.at.x(), c.at.y()), c.expected) << c.at.x() << "," << c.at.y();
  }
  // The scroll is added to the point before the search: (2, -8) becomes (2, 2) and (6, -4) becomes
  // (6, 6). The handles are not computed again for it.
  page.scroll = QPoint(0, 10);
  EXPECT_EQ(object.HitHandle(2, -8), 0);
  EXPECT_EQ(object.HitHandle(6, -4), 3);
}

// Hit tests -------------------------------------------------------------------------------------

TEST_F(ObjectTest, HitTestUsesTheRotatedBox) {
  struct Case {
    bool rotatable;
    int32_t rotation;
    QPoint scroll;
    QPoint at;
    bool hit;
  };
  // The box is half-open, so (99, 49) hits and x 100 or y 50 misses. With a scroll the point is
  // shifted first: (50, 60) at scroll (0, 10) tests (50, 70), which the turned box covers and the
  // upright one does not.
  const Case cases[] = {
      {true, 0, {}, {0, 0}, true},
      {true, 0, {}, {99, 49}, true},
      {true, 0, {}, {100, 25}, false},
      {true, 0, {}, {50, 50}, false},
      {true, 0, {}, {-1, 0}, false},
      // Turned a quarter about (50, 25): x 25 to 75, y -25 to 75.
      {true, 90, {}, {50, 70}, true},
      {true, 90, {}, {50, -20}, true},
      {true, 90, {}, {5, 25}, false},
      {true, 90, {}, {80, 25}, false},
      {true, 360, {}, {5, 25}, true},
      {true, 720, {}, {50, 70}, false},
      // Negative angles are drawn turned, so they hit turned.
      {true, -90, {}, {50, 70}, true},
      {true, -90, {}, {5, 25}, false},
      {true, -270, {}, {50, 70}, true},
      {false, 90, {}, {5, 25}, true},
      {false, 90, {}, {50, 70}, false},
      {true, 0, {10, 0}, {-10, 0}, true},
      {true, 0, {10, 0}, {95, 25}, false},
      {true, 90, {0, 10}, {50, 60}, true},
      {true, 90, {0, 10}, {50, 70}, false},
  };
  object.setDisplayRect({0, 0, 100, 50});
  for (const Case& c : cases) {
    object.rotatable = c.rotatable;
    object.setRotation(c.rotation);
    page.scroll = c.scroll;
    EXPECT_EQ(object.HitTest(c.at.x(), c.at.y()), c.hit)
        << "rotation " << c.rotation << (c.rotatable ? "" : " (not rotatable)") << " at "
        << c.at.x() << "," << c.at.y() << " scroll " << c.scroll.y();
  }
}

// Update rectangle, centring --------------------------------------------------------------------

TEST_F(ObjectTest, UpdateRectIsTheViewBoxGrownBy50WithinThePage) {
  // The box moves into the view by subtracting the scroll and adding the origin: {0, 0, 100, 50}
  // becomes {15, 30, 115, 80}, and growing it by 50 gives {-35, -20, 165, 130}. The page rectangle
  // grown by 1, {19, 29, 621, 371}, then clips the left and top to 19 and 29.
  page.rect = {20, 30, 620, 370};
  page.originPoint = QPoint(20, 30);
  page.scroll = QPoint(5, 0);
  object.setDisplayRect({0, 0, 100, 50});
  EXPECT_EQ(object.GetUpdateRect(), (RectI{19, 29, 165, 130}));
  object.setDisplayRect({300, 100, 310, 110});
  EXPECT_EQ(object.GetUpdateRect(), (RectI{265, 80, 375, 190}));
  object.setDisplayRect({1000, 1000, 1100, 1100});
  EXPECT_TRUE(object.GetUpdateRect().isEmpty());
  EXPECT_TRUE(ProbeObject().GetUpdateRect().isEmpty()) << "no page";
}

TEST_F(ObjectTest, CentreInPageMovesThroughSetDisplayRect) {
  struct Case {
    RectI display;
    QPoint scroll;
    RectI expected;
  };
  // Half the box's size is taken from the page's centre, (300, 170): 101 by 51 has halves 50 and
  // 25, which gives (250, 145). The scroll is then added, so 145 becomes 345 at scroll 200. The
  // page's own position (20, 30) is not part of the result.
  const Case cases[] = {
      {{0, 0, 100, 50}, {}, {250, 145, 350, 195}},
      {{0, 0, 101, 51}, {}, {250, 145, 351, 196}},  // halves truncate
      {{-40, 500, 60, 550}, {0, 200}, {250, 345, 350, 395}},  // a roll scrolled down
      {{2000, 0, 2100, 50}, {1500, 0}, {1750, 145, 1850, 195}},  // a crawl scrolled right
  };
  page.rect = {20, 30, 620, 370};  // 600 × 340
  for (const Case& c : cases) {
    page.scroll = c.scroll;
    place(c.display);
    object.applyCalls = 0;
    object.CentreInPage();
    EXPECT_EQ(object.displayRect(), c.expected) << show(c.display);
    EXPECT_EQ(object.logicalRect(), c.expected) << show(c.display);
    EXPECT_EQ(object.applyCalls, 1);
    EXPECT_EQ(object.lastCode, kCmdSetDisplayRect);
    object.CentreInPage();
    EXPECT_EQ(object.applyCalls, 1) << "already centred: no command";
  }
}

TEST_F(ObjectTest, BringIntoViewCentresOnlyWhatIsOutOfSight) {
  page.rect = {0, 0, 600, 340};
  page.zoomPercent = 50;
  object.setLogicalRect({100, 100, 300, 200});
  // The display box is computed from the logical one first, as nothing in this test sets it. At 50
  // % it lies within the page, so no command is sent.
  object.BringIntoView();
  EXPECT_EQ(object.displayRect(), (RectI{50, 50, 150, 100}));
  EXPECT_EQ(object.applyCalls, 0);

  // At 50 % this starts at (1500, 1500), outside the 600 by 340 page. The 100 by 50 display box is
  // centred, and the logical box follows with its size of 200 by 100 unchanged.
  object.setLogicalRect({3000, 3000, 3200, 3100});
  object.BringIntoView();
  EXPECT_EQ(object.displayRect(), (RectI{250, 145, 350, 195}));
  EXPECT_EQ(object.logicalRect(), (RectI{500, 290, 700, 390}));
}

// Commands --------------------------------------------------------------------------------------

TEST_F(ObjectTest, SetDisplayRectAndTheNudgesMoveTheBoxAndItsHandles) {
  struct Case {
    const char* name;
    int32_t code;
    CommandValue value;
    bool applied;
    RectI display, logical;
  };
  const RectI start{10, 10, 30, 20};
  const RectI startLogical{20, 20, 60, 40};  // at 50 %
  // A set takes the display rectangle as given but moves only the corner of the logical box: {0,
  // 0, 5, 5} leaves that 40 by 20. A nudge's offset is signed, so left by 10 carries -10. A value
  // of the wrong type, or a code the base does not handle, returns false and changes neither box.
  const Case cases[] = {
      {"set", kCmdSetDisplayRect, RectI{101, 51, 121, 61}, true, {101, 51, 121, 61},
       {202, 102, 242, 122}},
      {"set keeps the logical size", kCmdSetDisplayRect, RectI{0, 0, 5, 5}, true, {0, 0, 5, 5},
       {0, 0, 40, 20}},
      {"right", kCmdNudgeRight, CommandOffset{1, 0}, true, {11, 10, 31, 20}, {22, 20, 62, 40}},
      {"left by 10", kCmdNudgeLeft, CommandOffset{-10, 0}, true, {0, 10, 20, 20}, {0, 20, 40, 40}},
      {"up", kCmdNudgeUp, CommandOffset{0, -1}, true, {10, 9, 30, 19}, {20, 18, 60, 38}},
      {"down", kCmdNudgeDown, CommandOffset{0, 3}, true, {10, 13, 30, 23}, {20, 26, 60, 46}},
      {"set with an offset", kCmdSetDisplayRect, CommandOffset{1, 1}, false, start, startLogical},
      {"nudge with a rectangle", kCmdNudgeRight, RectI{1, 1, 2, 2}, false, start, startLogical},
      {"nudge without a value", kCmdNudgeDown, std::monostate{}, false, start, startLogical},
      {"rotation is not the base's", kCmdRotation, int32_t{45}, false, start, startLogical},
      {"font face is not the base's", kCmdFontFace, stFontDesc{}, false, start, startLogical},
  };
  page.zoomPercent = 50;
  for (const Case& c : cases) {
    place(start);
    object.setLocked(true);  // commands still apply to locked objects
    EXPECT_EQ(object.ApplyCommand(c.value, c.code), c.applied) << c.name;
    EXPECT_EQ(object.displayRect(), c.display) << c.name;
    EXPECT_EQ(object.logicalRect(), c.logical) << c.name;
    // Handle 4 is centred on the bottom-right corner, so comparing it shows that a command
    // recomputes the handles along with the boxes.
    const RectI corner{c.display.r, c.display.b, c.display.r, c.display.b};
    EXPECT_EQ(object.handle(4), corner.inflated(4)) << c.name;
  }
}

// Drawing ---------------------------------------------------------------------------------------

bool painted(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) != 0; }

bool black(const QImage& image, int x, int y) { return image.pixel(x, y) == 0xFF000000u; }

TEST_F(ObjectTest, DrawImagePlacesPremultipliedPixelsLessTheScroll) {
  page.rect = {0, 0, 20, 10};
  page.scroll = QPoint(2, 1);
  // Two rows of two pixels. The image's place (5, 3) less the scroll (2, 1) puts the first at (3,
  // 2) and the last at (4, 3); the third is transparent and must leave the surface untouched.
  uint32_t pixels[4] = {0xFFFF0000, 0x80800000, 0x00000000, 0xFF00FF00};
  const stImage image{pixels, 5, 3, 2, 2};
  page.beginSurface();
  object.DrawImage(image, page.drawingSurface());
  object.DrawImage(stImage{nullptr, 0, 0, 2, 2}, page.drawingSurface());
  object.DrawImage(image, nullptr);
  const QImage out = page.takeSurface();
  EXPECT_EQ(out.pixel(3, 2), 0xFFFF0000u);
  EXPECT_EQ(out.pixel(4, 2), 0x80800000u) << "premultiplied half red stays as it is";
  EXPECT_FALSE(painted(out, 3, 3));
  EXPECT_EQ(out.pixel(4, 3), 0xFF00FF00u);
  EXPECT_FALSE(painted(out, 2, 2));
  EXPECT_FALSE(painted(out, 5, 4));
}

TEST_F(ObjectTest, DrawPathOutlineClosesEveryFigure) {
  QImage image(24, 12, QImage::Format_ARGB32_Premultiplied);
  image.fill(0xFFFFFFFFu);  // white, which the outline inverts to black
  QPainterPath path;  // two open figures
  path.moveTo(2, 2);
  path.lineTo(8, 2);
  path.lineTo(8, 9);
  path.lineTo(2, 9);
  path.moveTo(13, 2);
  path.lineTo(20, 2);
  path.lineTo(20, 8);
  path.lineTo(13, 8);
  {
    QBufferDC dc(&image);
    CLMXObject::DrawPathOutline(dc, path);
  }
  const auto blackNear = [&image](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (black(image, x + dx, y + dy)) return true;
      }
    }
    return false;
  };
  // The left edges at x 2 and x 13 are not in the path, which stops at the bottom-left corner of
  // each figure, so black there can come only from the closing lines.
  EXPECT_TRUE(blackNear(2, 5)) << "first figure closed when the second starts";
  EXPECT_TRUE(blackNear(13, 5)) << "last figure closed at the end";
  EXPECT_TRUE(blackNear(5, 2));
  EXPECT_FALSE(black(image, 5, 5)) << "outline only, no fill";
  EXPECT_FALSE(black(image, 16, 5));
}

TEST_F(ObjectTest, DrawHandlesPaintsRoundOrSquareHandlesOnThePageArea) {
  page.rect = {0, 0, 200, 100};
  // The top-left handle is {16, 36, 24, 44}. The probe at (15, 36) is one pixel left of it: a
  // square handle paints that far, a round one does not.
  place({20, 40, 120, 90});

  page.beginSurface();
  object.DrawHandles();
  QImage out = page.takeSurface();
  EXPECT_TRUE(black(out, 20, 40)) << "filled black";
  EXPECT_FALSE(painted(out, 15, 36)) << "a round handle leaves its square's corner";
  EXPECT_FALSE(painted(out, 70, 15)) << "no rotation handle when not rotatable";

  object.roundHandles = false;
  page.beginSurface();
  object.DrawHandles();
  out = page.takeSurface();
  EXPECT_TRUE(painted(out, 15, 36)) << "square handle";
  EXPECT_TRUE(black(out, 120, 90));

  object.roundHandles = true;
  object.rotatable = true;
  object.ComputeHandles();
  page.beginSurface();
  object.DrawHandles();
  out = page.takeSurface();
  EXPECT_TRUE(black(out, 70, 15)) << "rotation handle";
  // y 28 lies between the rotation handle, which ends at 19, and the top-centre handle, which
  // starts at 36, so only the connecting line can paint it.
  EXPECT_EQ(out.pixel(70, 28), 0xFFFFFFFFu) << "white line up to it";

  page.scroll = QPoint(0, 10);
  page.beginSurface();
  object.DrawHandles();
  out = page.takeSurface();
  // The handle about (20, 40) now appears about (20, 30), and y 40 falls in the gap above the
  // left-middle handle.
  EXPECT_TRUE(black(out, 20, 30)) << "moved up by the scroll";
  EXPECT_FALSE(painted(out, 20, 40));

  ProbeObject unbound;  // no page, no surface: nothing to do
  unbound.DrawHandles();
}

}  // namespace
}  // namespace orvella
