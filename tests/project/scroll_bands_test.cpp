/*
 * Checks scrolling that is stored as bands, each half a page long, plus a fraction of a band.
 * Tables first drive the free functions: bands to position and maximum, a scroll bar position back
 * to bands, and the move that brings a caret span into view. The later tests go through a page and
 * a fake view of 960 by 540, where roll pages scroll vertically, crawl pages horizontally and
 * still pages not at all.
 */
#include "project/scroll_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QDir>

#include "project/page_manager.h"
#include "tests/project/page_fakes.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

TEST(ScrollBands, PositionAndMaximumFromTheBands) {
  struct Case {
    ScrollBands bands;
    int32_t extent;
    int32_t position;
    int32_t maximum;
  };
  // The position is (index + fraction) * extent / 2 and the maximum count * extent / 2, both
  // truncated: 1.5 * 270 = 405 and 3 * 270 = 810. Results too large for int32 stop at its maximum,
  // and a NaN fraction makes the whole position 0, not just the fraction.
  const Case cases[] = {
      {{0, 2, 0.0f}, 540, 0, 540},
      {{2, 4, 0.0f}, 540, 540, 1080},  // band edges are exact multiples of half the page
      {{1, 3, 0.5f}, 540, 405, 810},
      {{1, 2, 0.0f}, 541, 270, 541},  // 270.5 truncated
      {{3, 5, 0.999f}, 1, 1, 2},
      {{1, 2, std::nanf("")}, 540, 0, 540},  // values from a damaged file stay defined
      {{1, 1000000000, 0.0f}, 540, 270, kInt32Max},
      {{kInt32Max, 2, 0.0f}, 540, kInt32Max, 540},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bandScrollPosition(c.bands, c.extent), c.position)
        << c.bands.index << " " << c.bands.fraction << " of " << c.extent;
    EXPECT_EQ(bandScrollMaximum(c.bands, c.extent), c.maximum) << c.bands.count << " " << c.extent;
  }
}

TEST(ScrollBands, ScrollBarPositionsSplitIntoBandAndFraction) {
  struct Case {
    int32_t position;
    int32_t extent;
    int32_t band;
    float fraction;
  };
  // The half page is a whole number here: 675 / 270 gives band 2 and fraction 0.5. For an extent
  // of 541 it is 270, not 270.5, so position 270 is exactly band 1. An extent of 1 halves to 0,
  // which must be caught before dividing.
  const Case cases[] = {
      {540, 540, 2, 0.0f},  // an exact multiple of the half page
      {675, 540, 2, 0.5f},
      {269, 540, 0, 269.0f / 270.0f},
      {270, 541, 1, 0.0f},
      {5, 1, 0, 0.0f},  // a minimised view: no bands, and no division by zero
      {5, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    // These starting values match no expected result, so a field left unwritten is noticed; only
    // the count must come through unchanged.
    ScrollBands bands{7, 9, 0.25f};
    int32_t scroll = -1;
    ASSERT_TRUE(takeScrollPosition(&bands, &scroll, c.position, c.extent)) << c.position;
    EXPECT_EQ(bands.index, c.band) << c.position << " of " << c.extent;
    EXPECT_FLOAT_EQ(bands.fraction, c.fraction) << c.position << " of " << c.extent;
    EXPECT_EQ(bands.count, 9);
    EXPECT_EQ(scroll, c.position);
  }
  ScrollBands bands{2, 4, 0.0f};
  int32_t scroll = 540;
  EXPECT_FALSE(takeScrollPosition(&bands, &scroll, 540, 540)) << "the position held already";
}

// With bands of 500, a span ending at 1600 reaches 3.2 bands: the view moves to band 2 and the
// count grows to at least 4, but never shrinks. A span before the view moves it to the band
// holding its start, 900 / 500 = 1, and a negative start to band 0. Spans that just touch either
// visible edge count as hidden.
TEST(ScrollBands, CaretSpansMoveTheBandsOnlyWhenHidden) {
  struct Case {
    const char* name;
    int32_t scroll;
    int32_t start;
    int32_t end;
    ScrollBands before;
    bool moved;
    int32_t index;
    int32_t count;
  };
  // Views 1000 pixels long: bands of 500.
  const Case cases[] = {
      {"inside", 0, 100, 200, {0, 2, 0.0f}, false, 0, 2},
      {"past the end at 3.2 bands", 0, 1550, 1600, {0, 2, 0.0f}, true, 2, 4},
      {"past the end, a longer range stays", 0, 1550, 1600, {0, 10, 0.0f}, true, 2, 10},
      {"ending on the visible end", 0, 900, 1000, {0, 2, 0.0f}, true, 1, 3},
      {"before the start", 1000, 900, 950, {2, 4, 0.3f}, true, 1, 4},
      {"starting on the visible start", 500, 500, 600, {1, 3, 0.0f}, true, 1, 3},
      {"far before the start", 2000, 20, 30, {4, 6, 0.0f}, true, 0, 6},
      {"left of the page", 0, -600, -500, {0, 2, 0.0f}, true, 0, 2},
  };
  for (const Case& c : cases) {
    ScrollBands bands = c.before;
    EXPECT_EQ(bandsToShow(&bands, c.scroll, c.start, c.end, 1000), c.moved) << c.name;
    EXPECT_EQ(bands.index, c.index) << c.name;
    EXPECT_EQ(bands.count, c.count) << c.name;
    // A move lands on a whole band, so the old fraction, 0.3 in one case, has to be cleared.
    if (c.moved) {
      EXPECT_EQ(bands.fraction, 0.0f) << c.name;
    }
    // Wherever the bands land, the span's far edge lies inside the view scrolled there.
    if (c.moved && c.start >= 0) {
      // The end is exclusive, so end - 1 is the last pixel. For the span up to 1600, band 2
      // scrolls to 1000, and 1599 lies within 1000 to 1999.
      const int32_t scroll = bandScrollPosition(bands, 1000);
      EXPECT_LT(c.end - 1, scroll + 1000) << c.name;
      EXPECT_GE(c.end - 1, scroll) << c.name;
    }
  }
  ScrollBands tiny;
  EXPECT_FALSE(bandsToShow(&tiny, 0, 5, 9, 1)) << "a view under 2 pixels cannot scroll";
  // Two pixels give bands of one pixel, so the count needed here is one more than int32 can hold.
  EXPECT_TRUE(bandsToShow(&tiny, 0, kInt32Max - 1, kInt32Max, 2));
  EXPECT_EQ(tiny.count, kInt32Max) << "saturates instead of overflowing";
}

// Through the page and its view ------------------------------------------------------------------

class PageScrollTest : public ::testing::Test {
 protected:
  PageScrollTest() : project(home.path("project")) {
    QDir().mkpath(project.dataFolder());
    page = std::make_unique<CPageManager>(&project, &view);
  }

  // The page is built on pointers to the project and the view, so it is declared after them and
  // destroyed before them.
  test::TempHome home;
  test::FakeProject project;
  test::FakeView view;  // a page area of 960 x 540
  std::unique_ptr<CPageManager> page;
};

TEST_F(PageScrollTest, RollPositionGoesToTheViewAndComesBackFromIt) {
  page->setPageType(kPageRoll);
  page->setBands({1, 3, 0.5f});
  // The bands ask for 1.5 * 270 = 405; a limit of 400 makes the view's answer differ from the
  // request.
  view.scrollLimit = 400;
  page->UpdateScrollPosition();
  ASSERT_EQ(view.vertCalls.size(), 1u);
  EXPECT_EQ(view.vertCalls[0], (std::pair<int32_t, int32_t>{405, 810}));
  EXPECT_EQ(page->scrollOffset(), QPoint(0, 400)) << "the view's position wins";
  EXPECT_TRUE(view.horzCalls.empty());

  page->setPageType(kPageStill);
  page->UpdateScrollPosition();
  EXPECT_EQ(view.vertCalls.size(), 1u) << "still pages do not scroll";
}

TEST_F(PageScrollTest, ScrollBarPositionsRepaintOnlyWhenTheyChange) {
  page->setPageType(kPageRoll);
  const auto log = std::make_shared<test::ObjectLog>();
  auto* text = static_cast<test::FakeObject*>(
      page->AddObject(std::make_unique<test::FakeObject>(page.get(), kObjectText, log)));
  // Set by hand to show that scrolling ends the editing.
  text->editing = true;

  page->SetVerticalScroll(540);
  EXPECT_EQ(page->scrollOffset(), QPoint(0, 540));
  EXPECT_EQ(page->bands().index, 2);
  EXPECT_EQ(page->bands().fraction, 0.0f);
  EXPECT_FALSE(text->editing);
  EXPECT_EQ(view.wholeInvalidations, 1);
  EXPECT_EQ(log->draws, 1);

  // Repeating the position must cause no second repaint.
  page->SetVerticalScroll(540);
  EXPECT_EQ(view.wholeInvalidations, 1);

  page->setPageType(kPageCrawl);
  page->SetHorizontalScroll(720);
  // The vertical offset of 540 survives the change of page type, while the one set of bands now
  // describes the horizontal position: 720 / 480 = 1.5.
  EXPECT_EQ(page->scrollOffset(), QPoint(720, 540));
  EXPECT_EQ(page->bands().index, 1);
  EXPECT_FLOAT_EQ(page->bands().fraction, 0.5f);
}

TEST_F(PageScrollTest, CaretPastTheRightEdgeOfACrawlScrollsTwoBands) {
  page->setPageType(kPageCrawl);
  // 3.2 half-widths of 480 is 1536.
  EXPECT_TRUE(page->ScrollToRect(1500, 10, 1536, 60));
  EXPECT_EQ(page->bands().index, 2);
  EXPECT_GE(page->bands().count, 4);
  ASSERT_EQ(view.horzCalls.size(), 1u);
  // Position 2 * 480 = 960 and maximum 4 * 480 = 1920. The view then covers 960 to 1920, so the
  // second call finds the span visible.
  EXPECT_EQ(view.horzCalls[0], (std::pair<int32_t, int32_t>{960, 1920}));
  EXPECT_EQ(page->scrollOffset(), QPoint(960, 0));
  EXPECT_FALSE(page->ScrollToRect(1500, 10, 1536, 60)) << "now visible";

  page->setPageType(kPageStill);
  EXPECT_FALSE(page->ScrollToRect(5000, 5000, 5010, 5010));
}

TEST_F(PageScrollTest, VisibilityFollowsTheScrollOffset) {
  page->setPageType(kPageCrawl);
  const RectI beyond{1000, 0, 1100, 10};  // display coordinates, right of a 960-wide view
  EXPECT_FALSE(page->IsRectVisible(beyond));
  // A partial overlap is enough: only 950 to 960 is in view.
  EXPECT_TRUE(page->IsRectVisible({950, 0, 1100, 10}));
  page->SetHorizontalScroll(500);
  // At offset 500 the view covers 500 to 1460, which takes in this rectangle and leaves out the
  // one ending at 400.
  EXPECT_TRUE(page->IsRectVisible(beyond));
  EXPECT_FALSE(page->IsRectVisible({0, 0, 400, 10}));
}

TEST_F(PageScrollTest, AOnePixelViewScrollsWithoutDividingByZero) {
  view.rect = {0, 0, 1, 1};
  // Makes the page take up the one-pixel rectangle before it scrolls.
  page->TakeViewRect();
  page->setPageType(kPageRoll);
  page->SetVerticalScroll(5);
  EXPECT_EQ(page->bands().index, 0);
  EXPECT_FALSE(page->ScrollToRect(0, 10, 1, 20));
  // This call and the horizontal scroll below have no check on their result; they only have to
  // finish with a half page of 0.
  page->UpdateScrollPosition();
  page->setPageType(kPageCrawl);
  page->SetHorizontalScroll(3);
  EXPECT_FALSE(page->ScrollToRect(10, 0, 20, 1));
}

}  // namespace
}  // namespace orvella
