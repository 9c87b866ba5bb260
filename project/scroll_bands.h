#pragma once

// The editor scroll state of rolls and crawls. The view shows a roll as a page as tall as its
// client area and a crawl as wide as it; the scroll range grows in bands of half that length
// ("extent" below: the page height of a roll, the page width of a crawl, in view pixels).

#include <cstdint>

namespace orvella {

struct ScrollBands {
  int32_t index = 0;      // the band at the visible edge
  int32_t count = 2;      // bands in the scroll range
  float fraction = 0.0f;  // position inside the band, as a fraction of a band
};

// The scroll offset the bands stand for, and the scroll bar's maximum.
int32_t bandScrollPosition(const ScrollBands& bands, int32_t extent);
int32_t bandScrollMaximum(const ScrollBands& bands, int32_t extent);

// Takes a position from the scroll bar into the bands and `scroll`. False, with nothing changed,
// when the position and its band are those already held.
bool takeScrollPosition(ScrollBands* bands, int32_t* scroll, int32_t position, int32_t extent);

// Moves the bands so that the span [start, end) along the scroll axis (the text caret) shows in
// a view scrolled to `scroll`, growing the range when needed; the fraction becomes 0. False, with
// nothing changed, when the span already lies inside the visible part.
bool bandsToShow(ScrollBands* bands, int32_t scroll, int32_t start, int32_t end, int32_t extent);

}  // namespace orvella
