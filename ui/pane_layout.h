#pragma once

// The geometry of the page-list panes, apart from their widgets: where rows, thumbnails and icons
// lie for a width and a thumbnail ratio (height / width), and what a point hits.

#include <QPoint>
#include <QRect>

namespace orvella {

inline constexpr int kPaneRowGap = 7;
inline constexpr int kPaneLineHeight = 18;
inline constexpr int kPaneIconSize = 32;
inline constexpr int kPaneLineStep = 40;
inline constexpr int kPaneMinPageStep = 100;

// Slide pane hit results.
inline constexpr int kSlideHitNone = 0;
inline constexpr int kSlideHitPage = 1;
inline constexpr int kSlideHitEndRow = 2;
inline constexpr int kSlideHitInIcon = 3;
inline constexpr int kSlideHitOutIcon = 4;

// The Slide pane's rows for a pane `width` wide less its scroll bar.
struct SlideLayout {
  bool wide = false;
  int left = 0;         // the number column; the thumbnail starts here
  int thumbWidth = 0;
  int thumbHeight = 0;

  int rowPitch() const { return thumbHeight + kPaneRowGap; }
  // Row i (the page count is the end row) at scroll position `pos`.
  int rowTop(int i, int pos) const { return kPaneRowGap + i * rowPitch() - pos; }
  QRect thumbRect(int i, int pos) const { return {left, rowTop(i, pos), thumbWidth, thumbHeight}; }
  // The in-effect and out-effect icon places of a row; they exist in the wide layout only.
  QRect inIconRect(int i, int pos) const { return {5, rowTop(i, pos) + 20, kPaneIconSize, kPaneIconSize}; }
  QRect outIconRect(int i, int pos) const {
    return {5, rowTop(i, pos) + thumbHeight - kPaneIconSize, kPaneIconSize, kPaneIconSize};
  }
  // The first row whose bottom lies below the top edge at `pos` (may be past the end row).
  int firstVisibleRow(int pos) const;
  // The scroll range's last value as the pane's content ends: the rows of `count` pages and the
  // end row.
  int rangeEnd(int count) const { return rowPitch() * (count + 1); }
};

SlideLayout slideLayout(int width, double ratio);

// What a client point hits in a Slide pane of `count` pages: a kSlideHit code, with the page
// index in `index` (-1 for the end row and for nothing).
int slideHitTest(const SlideLayout& layout, int count, int pos, QPoint point, int* index);

// The Play pane: the picture on top, then one thumbnail row per page.
struct PlayLayout {
  int pictureHeight = 0;
  int thumbWidth = 0;
  int thumbHeight = 0;

  int rowPitch() const { return thumbHeight + kPaneRowGap; }
  int rowTop(int i, int pos) const { return pictureHeight + kPaneRowGap + i * rowPitch() - pos; }
  QRect thumbRect(int i, int pos) const { return {5, rowTop(i, pos), thumbWidth, thumbHeight}; }
  int contentHeight(int count) const { return rowPitch() * count + kPaneRowGap; }
};

// `clientWidth` is the whole pane, `width` the part left of the scroll bar.
PlayLayout playLayout(int clientWidth, int width, double ratio);
// The page row under a client point below the picture; -1 for none.
int playHitTest(const PlayLayout& layout, int count, int pos, QPoint point);

// Scroll position kept at the same fraction of the range when the range changes.
int rescaledScrollPosition(int pos, int oldRangeEnd, int newRangeEnd);

}  // namespace orvella
