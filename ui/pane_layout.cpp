/*
 * Computes where the panes' rows lie and maps points back to them. The layout functions derive
 * sizes from width and ratio, and the hit tests divide by the row pitch to find one candidate row,
 * then check its rectangles, so gaps and margins hit nothing.
 */
#include "ui/pane_layout.h"

#include <algorithm>
#include <cstdint>

namespace orvella {

// At ratio 0.5 a width of 261 is the first wide one: 105 - 20 - 20 = 65, while 260 truncates to
// 64.
SlideLayout slideLayout(int width, double ratio) {
  SlideLayout layout;
  // Room for both 32-pixel icons and their gaps beside the thumbnail decides the wide layout.
  layout.wide = static_cast<int>((width - 51) * ratio - 20.0) - 20 > 64;
  layout.left = layout.wide ? 46 : 30;
  layout.thumbWidth = std::max(layout.wide ? width - 51 : width - 35, 0);
  layout.thumbHeight = static_cast<int>(layout.thumbWidth * ratio);
  return layout;
}

int SlideLayout::firstVisibleRow(int pos) const {
  // Row i ends at 7 + i * pitch + th; the first one ending below pos.
  const int pitch = std::max(rowPitch(), 1);
  const int past = pos - kPaneRowGap - thumbHeight;
  // With a thumbnail height of 93 and a pitch of 100, pos 99 gives row 0 and pos 100 row 1.
  // Negative values are caught first, as -1 / 100 rounds to 0 and would give row 1.
  return past < 0 ? 0 : past / pitch + 1;
}

int slideHitTest(const SlideLayout& layout, int count, int pos, QPoint point, int* index) {
  *index = -1;
  const int pitch = layout.rowPitch();
  if (pitch <= 0) return kSlideHitNone;
  const int y = point.y() + pos - kPaneRowGap;
  if (y < 0) return kSlideHitNone;
  const int row = y / pitch;
  if (row > count) return kSlideHitNone;
  if (layout.thumbRect(row, pos).contains(point)) {
    if (row == count) return kSlideHitEndRow;
    *index = row;
    return kSlideHitPage;
  }
  // The end row has no effects to pick.
  if (layout.wide && row < count) {
    if (layout.inIconRect(row, pos).contains(point)) {
      *index = row;
      return kSlideHitInIcon;
    }
    if (layout.outIconRect(row, pos).contains(point)) {
      *index = row;
      return kSlideHitOutIcon;
    }
  }
  return kSlideHitNone;
}

PlayLayout playLayout(int clientWidth, int width, double ratio) {
  PlayLayout layout;
  layout.pictureHeight = static_cast<int>(clientWidth * ratio);
  layout.thumbWidth = std::max(width - 10, 0);
  layout.thumbHeight = static_cast<int>(layout.thumbWidth * ratio);
  return layout;
}

int playHitTest(const PlayLayout& layout, int count, int pos, QPoint point) {
  // Rows scrolled up beneath the picture cannot be hit through it.
  if (point.y() < layout.pictureHeight || layout.rowPitch() <= 0) return -1;
  const int y = point.y() - layout.pictureHeight + pos - kPaneRowGap;
  if (y < 0) return -1;
  const int row = y / layout.rowPitch();
  if (row >= count || !layout.thumbRect(row, pos).contains(point)) return -1;
  return row;
}

int rescaledScrollPosition(int pos, int oldRangeEnd, int newRangeEnd) {
  if (oldRangeEnd <= 0) return pos;
  // Multiplied in 64 bits before dividing, to avoid overflow and keep the fraction: 300 of 1000
  // becomes 150 of 500.
  return static_cast<int>(static_cast<int64_t>(pos) * newRangeEnd / oldRangeEnd);
}

}  // namespace orvella
