/*
 * Checks the arithmetic behind the editor's layout with plain sizes and numbers, no widget needed.
 * One function picks the zoomed page size for a client area, the next places a page of that size
 * in it, and the last turns a scroll request into a new position. The two 15s passed along are the
 * scroll bars' width and height.
 */
#include "app/editor_view.h"

#include <gtest/gtest.h>

#include "project/page_manager.h"

namespace orvella {
namespace {

// The last row is one pixel short: 1944 less the bar's 15 and 10 leaves 1919, so a roll drops from
// 100 % to 95 %.
TEST(EditorLayout, ZoomIsTheLargestFiveStepThatFits) {
  const QSize hd(1920, 1080), sd(640, 480);
  const struct {
    QSize frame, client;
    int type;
    QSize expected;
  } cases[] = {
      {hd, {1940, 1100}, kPageStill, {1920, 1080}},  // 100 % never more
      {hd, {1929, 1089}, kPageStill, {1824, 1026}},  // 10-pixel margin each way: 95 %
      {hd, {1000, 1000}, kPageStill, {960, 540}},    // 50 %
      {hd, {100, 100}, kPageStill, {480, 270}},      // nothing fits: the smallest, 25 %
      {sd, {2000, 2000}, kPageStill, {960, 720}},    // SD starts at 150 %
      {sd, {100, 100}, kPageStill, {480, 360}},      // and ends at 75 %
      {hd, {1920 + 10 + 15, 1080}, kPageRoll, {1920, 1080}},  // rolls: bar width + 10 across only
      {hd, {1920, 1080 + 10 + 15}, kPageCrawl, {1920, 1080}},  // crawls: bar height + 10 down only
      {hd, {1920 + 24, 2000}, kPageRoll, {1824, 1026}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zoomedPageSize(c.frame, c.client, c.type, 15, 15), c.expected)
        << c.client.width() << "x" << c.client.height() << " type " << c.type;
  }
}

// The spare room is halved: (1101 - 960) / 2 gives 70 for a still page, while a roll first sets 15
// aside for its bar, (1086 - 960) / 2 = 63.
TEST(EditorLayout, PageRectanglePerPageType) {
  const QSize zoomed(960, 540), client(1101, 701);
  const struct {
    int type;
    RectI expected;
  } cases[] = {
      {kPageStill, {70, 80, 1030, 620}},  // centred, halves toward zero
      {kPageRoll, {63, 0, 1023, 701}},    // full height, room for the vertical bar
      {kPageCrawl, {0, 73, 1101, 613}},   // full width, room for the horizontal bar
  };
  for (const auto& c : cases) {
    const RectI r = pageRectFor(zoomed, client, c.type, 15, 15);
    EXPECT_EQ(r.l, c.expected.l) << c.type;
    EXPECT_EQ(r.t, c.expected.t) << c.type;
    EXPECT_EQ(r.r, c.expected.r) << c.type;
    EXPECT_EQ(r.b, c.expected.b) << c.type;
  }
}

// A line is 40 and a page the 500 passed last, both held within 0 to 1000: 30 - 40 ends at 0.
TEST(EditorLayout, ScrollRequests) {
  const struct {
    ScrollRequest request;
    int position, expected;
  } cases[] = {
      {ScrollRequest::LineUp, 100, 60},   {ScrollRequest::LineUp, 30, 0},
      {ScrollRequest::LineUp, 0, 0},      {ScrollRequest::LineDown, 100, 140},
      {ScrollRequest::LineDown, 990, 1000}, {ScrollRequest::LineDown, 1000, 1000},
      {ScrollRequest::PageUp, 300, 0},    {ScrollRequest::PageDown, 300, 800},
      {ScrollRequest::PageDown, 900, 1000}, {ScrollRequest::Top, 500, 0},
      {ScrollRequest::Bottom, 500, 1000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(scrollPosition(c.request, c.position, 0, 1000, 500), c.expected)
        << static_cast<int>(c.request) << " from " << c.position;
}

}  // namespace
}  // namespace orvella
