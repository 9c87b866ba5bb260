/*
 * Checks the geometry of the Slide and Play panes as plain numbers, without a widget. A layout is
 * made from a width and a thumbnail ratio, and the hit tests take it with a scroll position and a
 * point to find the page or icon there. The layout does not hold the scroll position: it is passed
 * with each call and moves the rows up.
 */
#include "ui/pane_layout.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Thumbnail height over width. Heights are cut to whole pixels: 186 wide in HD gives 105.4, so
// 105.
constexpr double kHdRatio = 170.0 / 300.0;
constexpr double kSd = 225.0 / 300.0;

// The thumbnail gets the width less `left` and 5 more pixels: 236 - 30 - 5 = 201. The wide form
// starts where the thumbnail beside the icons is still 105 high: 186 pixels at width 237 give 105,
// but 185 at width 236 would give 104.
TEST(SlideLayout, WideOnlyWhenBothIconsFitBesideTheThumbnail) {
  const struct {
    int width;
    double ratio;
    bool wide;
    int left, thumbWidth, thumbHeight, row1Top;
  } cases[] = {
      // The last narrow and the first wide width of each frame kind: a narrow HD thumbnail is
      // still 113 pixels high.
      {236, kHdRatio, false, 30, 201, 113, 127},
      {237, kHdRatio, true, 46, 186, 105, 119},
      {190, kSd, false, 30, 155, 116, 130},
      {191, kSd, true, 46, 140, 105, 119},
      {140, kHdRatio, false, 30, 105, 59, 73},
      {340, kHdRatio, true, 46, 289, 163, 177},
  };
  for (const auto& c : cases) {
    const SlideLayout layout = slideLayout(c.width, c.ratio);
    EXPECT_EQ(layout.wide, c.wide) << c.width;
    EXPECT_EQ(layout.left, c.left) << c.width;
    EXPECT_EQ(layout.thumbWidth, c.thumbWidth) << c.width;
    EXPECT_EQ(layout.thumbHeight, c.thumbHeight) << c.width;
    EXPECT_EQ(layout.rowTop(0, 0), 7) << c.width;
    EXPECT_EQ(layout.rowTop(1, 0), c.row1Top) << c.width;
    EXPECT_EQ(layout.rowTop(1, 40), c.row1Top - 40) << c.width;
  }
}

TEST(SlideLayout, HitTestFindsThumbnailsIconsAndTheEndRow) {
  const SlideLayout wide = slideLayout(237, kHdRatio);    // rows of 105 + 7 from y 7
  const SlideLayout narrow = slideLayout(236, kHdRatio);  // rows of 113 + 7
  const struct {
    const char* name;
    const SlideLayout& layout;
    int pos;
    QPoint point;
    int hit, index;
  } cases[] = {
      {"thumbnail", wide, 0, {50, 10}, kSlideHitPage, 0},
      {"gap above the first row", wide, 0, {50, 5}, kSlideHitNone, -1},
      {"right of the thumbnail", wide, 0, {232, 10}, kSlideHitNone, -1},
      {"in-effect icon", wide, 0, {10, 27}, kSlideHitInIcon, 0},
      {"out-effect icon", wide, 0, {10, 80}, kSlideHitOutIcon, 0},
      {"out-effect icon's last line", wide, 0, {36, 111}, kSlideHitOutIcon, 0},
      {"between the icons", wide, 0, {10, 70}, kSlideHitNone, -1},
      {"second row's in-effect icon", wide, 0, {10, 139}, kSlideHitInIcon, 1},
      {"end row", wide, 0, {50, 232}, kSlideHitEndRow, -1},
      {"end row has no icons", wide, 0, {10, 251}, kSlideHitNone, -1},
      {"below the end row", wide, 0, {50, 350}, kSlideHitNone, -1},
      {"scrolled by a row", wide, 112, {50, 10}, kSlideHitPage, 1},
      {"narrow: no in-effect icon", narrow, 0, {10, 27}, kSlideHitNone, -1},
      {"narrow: no out-effect icon", narrow, 0, {10, 100}, kSlideHitNone, -1},
      {"narrow thumbnail", narrow, 0, {35, 27}, kSlideHitPage, 0},
  };
  for (const auto& c : cases) {
    // 99 is neither a page nor -1, so a miss that leaves the index unwritten fails.
    int index = 99;
    EXPECT_EQ(slideHitTest(c.layout, 2, c.pos, c.point, &index), c.hit) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
}

// At 111 the last line of row 0 is still on show; at 112 the row is wholly above the top.
TEST(SlideLayout, FirstVisibleRowIsTheFirstEndingBelowTheTop) {
  const SlideLayout layout = slideLayout(237, kHdRatio);  // row i ends at 112 (i + 1)
  const struct {
    int pos, row;
  } cases[] = {{0, 0}, {111, 0}, {112, 1}, {113, 1}, {224, 2}, {1120, 10}};
  for (const auto& c : cases) EXPECT_EQ(layout.firstVisibleRow(c.pos), c.row) << c.pos;
}

TEST(PlayLayout, RowsFollowThePictureAndOnlyThumbnailsHit) {
  // 170 wide with a 17-pixel bar: the picture 96 high, thumbnails 143 x 81.
  const PlayLayout layout = playLayout(170, 153, kHdRatio);
  EXPECT_EQ(layout.pictureHeight, 96);
  EXPECT_EQ(layout.thumbWidth, 143);
  EXPECT_EQ(layout.thumbHeight, 81);
  EXPECT_EQ(layout.rowTop(1, 0), 96 + 7 + 88);
  EXPECT_EQ(layout.contentHeight(3), 88 * 3 + 7);
  const struct {
    QPoint point;
    int pos, page;
  } cases[] = {
      {{10, 110}, 0, 0}, {{10, 50}, 0, -1},  {{2, 110}, 0, -1},  {{10, 200}, 0, 1},
      {{10, 110}, 88, 1}, {{10, 60}, 88, -1}, {{10, 380}, 0, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(playHitTest(layout, 3, c.pos, c.point), c.page) << c.point.y() << " at " << c.pos;
}

}  // namespace
}  // namespace orvella
