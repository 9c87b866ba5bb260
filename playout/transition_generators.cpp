// The transition generators: each reveals buffer A into the output window (phase 0) or clears
// the window (phase 2) in its own pattern, a slice per pass, on the shared frame loop.
//
// A slice of neighbouring lines is drawn as one rectangle: the pixels are the same as line by
// line, and rows of a rectangle are plain memory copies.

#include <algorithm>
#include <cstdint>

#include "playout/board.h"
#include "playout/decklink_output.h"
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"
#include "playout/line_walk.h"
#include "playout/transition_geometry.h"
#include "records/page_effect.h"

using orvella::kPhaseIn;
using orvella::kPhaseOut;

namespace orvella {
namespace {

// Rounds up, so the last column and row may hang over the page's edge. A 1920x1080 page with cells
// of 32 gets 60 columns and 34 rows, the last row having only 24 lines on the page. The cell is at
// least 1, which keeps the divisions valid for a tiny page.
CellGrid cellGrid(int width, int height, int cell) {
  CellGrid g;
  g.cell = std::max(cell, 1);
  g.cols = (width + g.cell - 1) / g.cell;
  g.rows = (height + g.cell - 1) / g.cell;
  return g;
}

// The second modulo brings a negative position back into 0..size-1: -3 in a size of 10 becomes 7,
// where a plain % would leave -3.
int wrap(int v, int size) { return ((v % size) + size) % size; }

}  // namespace

CellGrid dissolveGrid(int width, int height) {
  // About 60 cells across, enlarged a pixel at a time until the count fits a signed 16-bit number.
  // A page of 120x2000 starts with 60 by 1000 cells of 2 pixels, too many, and settles at 40 by
  // 667 cells of 3.
  CellGrid g = cellGrid(width, height, width / 60);
  while (g.count() > INT16_MAX) g = cellGrid(width, height, g.cell + 1);
  return g;
}

CellGrid checkerGrid(int width, int height) { return cellGrid(width, height, width / 16); }

// The key level change per frame: 2 at speed 1, 25 at speed 10. Clamping the speed keeps it above
// 0, without which the loops in cutOrFade would not end.
int fadeRamp(int speed) { return static_cast<int>(std::clamp(speed, 1, 10) * 2.55); }

}  // namespace orvella

// ---- the shared frame loop and its drawing helpers

bool EffectDecklink::beginPass(stPageEffect* block, int phase, const int32_t* steps, Pass& pass) {
  // Any other phase draws nothing: the generators return at once on false, before pass has been
  // filled in.
  if (phase != kPhaseIn && phase != kPhaseOut) return false;
  pass.phase = phase;
  channel_->GetOrigin(&pass.ox, &pass.oy);
  if (phase == kPhaseIn) {
    pass.step = orvella::effectStep(steps, block->inSpeed);
    pass.fade = block->inFade != 0;
    // The level drops before the first slice is drawn, so the page does not show at the old level
    // for a moment. The way out starts from whatever level is on air.
    if (pass.fade) channel_->SetKeyLevel(0);
  } else {
    pass.step = orvella::effectStep(steps, block->outSpeed);
    pass.fade = block->outFade != 0;
  }
  return true;
}

// Calls slice(done, s) until `total` units are covered, where a unit is whatever the generator
// counts: lines, cells or radii. The last slice is cut short to end exactly on the total: 100
// units at a step of 30 go as 30, 30, 30 and 10. A stop is noticed between frames and leaves the
// pattern as far as it got; a total of 0 draws nothing.
template <typename Slice>
void EffectDecklink::runFrames(const Pass& pass, int total, Slice&& slice) {
  const int passesPerFrame = interlaced_ ? 2 : 1;
  int done = 0;
  while (done < total && isRunning()) {
    waitSync();
    for (int p = 0; p < passesPerFrame && done < total; ++p) {
      const int s = std::min(pass.step, total - done);
      slice(done, s);
      if (pass.fade) {
        const int level = static_cast<int>(static_cast<double>(done) * 255.0 / total);
        channel_->SetKeyLevel(pass.phase == kPhaseIn ? level : 255 - level);
      }
      // Interlaced output takes two slices per frame, with the refresh between them, so the motion
      // advances at twice the frame rate.
      if (p == 0 && passesPerFrame == 2) refreshField();
      done += s;
    }
  }
}

// x and y are page coordinates: they index buffer A directly and are shifted by the window's
// origin for the canvas. Empty and negative sizes are dropped here, and the generators count on
// that for remainders of 0 and for slices that run past a narrow cell.
void EffectDecklink::revealRect(const Pass& pass, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (pass.phase == kPhaseIn) {
    channel_->CopyRect(pass.ox + x, pass.oy + y, width_, x, y, width, height, bufferA_);
  } else {
    channel_->FillRect(pass.ox + x, pass.oy + y, width, height, 0);
  }
}

void EffectDecklink::revealBand(const Pass& pass, bool columns, int at, int size) {
  if (columns) {
    revealRect(pass, at, 0, size, height_);
  } else {
    revealRect(pass, 0, at, width_, size);
  }
}

void EffectDecklink::revealColumn(const Pass& pass, int x) {
  const int x1 = pass.ox + x;
  if (pass.phase == kPhaseIn) {
    channel_->CopyLine(x1, pass.oy, x1, pass.oy + height_ - 1, width_, x, 0, bufferA_);
  } else {
    channel_->FillLine(x1, pass.oy, x1, pass.oy + height_ - 1, 0);
  }
}

// Must run before the first reachRadius of an effect. A bit left from an earlier run would make
// its pixel look drawn already, and the pixel would not widen its row's span. The spans start
// inverted, first at width_ and last at -1, so the first pixel reached sets both ends and an
// untouched row stays empty.
void EffectDecklink::beginRadii() {
  std::fill(reached_.begin(), reached_.end(), 0);
  std::fill(reachedColumns_.begin(), reachedColumns_.end(), Columns{width_, -1});
  reachedTop_ = height_;
  reachedBottom_ = -1;
}

void EffectDecklink::reachRadius(int i) {
  const int cx = width_ / 2 - 1;
  const int cy = height_ / 2 - 1;
  const int px = perimeterX_[i];
  const int py = perimeterY_[i];
  // A line lies within the box of its ends: a page under 2 pixels a side has none inside it.
  if (std::min(cx, px) < 0 || std::min(cy, py) < 0 || std::max(cx, px) >= width_ || std::max(cy, py) >= height_) return;
  uint64_t* reached = reached_.data();
  Columns* columns = reachedColumns_.data();
  const size_t stride = reachedStride_;
  orvella::walkLine(cx, cy, px, py, [&](int64_t x64, int64_t y64) {
    const int x = static_cast<int>(x64);
    const int y = static_cast<int>(y64);
    // One bit per pixel, 64 to a word: column 130 is bit 2 of word 2 in its row.
    uint64_t& word = reached[static_cast<size_t>(y) * stride + (static_cast<unsigned>(x) >> 6)];
    const uint64_t bit = uint64_t{1} << (x & 63);
    // Radii share many pixels near the centre. One reached before leaves the span alone, so the
    // span covers only what this slice adds.
    if (word & bit) return;
    word |= bit;
    Columns& row = columns[y];
    row.first = std::min(row.first, x);
    row.last = std::max(row.last, x);
  });
  reachedTop_ = std::min({reachedTop_, cy, py});
  reachedBottom_ = std::max({reachedBottom_, cy, py});
}

// Draws what the radii of one slice added, then empties the spans for the next slice. The bits
// stay, as they are the record of the whole effect so far.
void EffectDecklink::revealReached(const Pass& pass) {
  for (int y = reachedTop_; y <= reachedBottom_; ++y) {
    Columns& row = reachedColumns_[y];
    const uint64_t* bits = &reached_[static_cast<size_t>(y) * reachedStride_];
    // The first column from x to row.last whose bit is `reached`, else row.last + 1.
    auto next = [&](int x, bool reached) {
      // Searches a word at a time: columns before x are masked off and the lowest remaining bit is
      // the answer. For an unreached pixel the word is inverted first. The min is needed because
      // that bit may lie beyond row.last.
      for (; x <= row.last; x = (x | 63) + 1) {
        const uint64_t word = (reached ? bits[x >> 6] : ~bits[x >> 6]) & (~uint64_t{0} << (x & 63));
        if (word) return std::min((x & ~63) + __builtin_ctzll(word), row.last + 1);
      }
      return row.last + 1;
    };
    // Runs of reached pixels from the first new one to the last: those drawn in an earlier
    // slice are drawn again with the same value rather than split the run.
    for (int x = next(row.first, true); x <= row.last;) {
      const int end = next(x, false);
      revealRect(pass, x, y, end - x, 1);
      x = next(end, true);
    }
    row = {width_, -1};
  }
  reachedTop_ = height_;
  reachedBottom_ = -1;
}

// ---- cut and fade

void EffectDecklink::cutOrFade(stPageEffect* block, int phase, bool alwaysFade) {
  if (phase == kPhaseIn) {
    const bool fade = alwaysFade || block->inFade;
    const int ramp = orvella::fadeRamp(block->inSpeed);
    // The page is copied in while the key is at 0 and then brought up, so it does not flash at
    // full level first.
    if (fade) channel_->SetKeyLevel(0);
    int ox = 0;
    int oy = 0;
    channel_->GetOrigin(&ox, &oy);
    if (!isRunning()) return;
    // The cut waits for a sync only where the copy could meet the cutting of a frame: on the
    // output clock a take reaches air up to a frame sooner.
    if (!device_ || !device_->roomBeforeNextFrame()) waitSync();
    channel_->CopyRect(ox, oy, width_, 0, 0, width_, height_, bufferA_);
    if (interlaced_) refreshField();
    if (!fade) return;
    for (int k = 0; k < 255 && isRunning(); k += ramp) {
      waitSync();
      channel_->SetKeyLevel(k);
    }
  } else if (phase == kPhaseOut) {
    // Cut off air: no ramp, and no wait for a sync.
    if (!alwaysFade && !block->outFade) {
      // "No transition" leaves the page on air for the next one to replace; a cut takes it off.
      if (block->outType != orvella::kNoTransition) channel_->Clear();
      return;
    }
    const int ramp = orvella::fadeRamp(block->outSpeed);
    for (int k = 0; k < 255; k += ramp) {
      if (!isRunning()) return;  // stopped: the last frame stays on air
      waitSync();
      // The last step is forced to 0 because the ramp seldom divides 255. At speed 10 the levels
      // run 255, 230 and so on down to 30, then 0, and the canvas is cleared only after that.
      channel_->SetKeyLevel(k + ramp < 255 ? 255 - k : 0);
    }
    channel_->Clear();
  }
}

void EffectDecklink::Cut(stPageEffect* block, int phase, const int32_t* /*steps*/) {
  cutOrFade(block, phase, false);
}

// Fades whatever the block's inFade and outFade say; its speeds still set the ramp.
void EffectDecklink::Fade(stPageEffect* block, int phase, const int32_t* /*steps*/) {
  cutOrFade(block, phase, true);
}

// ---- cells

void EffectDecklink::Dissolve(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const orvella::CellGrid g = orvella::dissolveGrid(width_, height_);
  // order_ holds cell numbers counted row by row. With 60 columns, number 125 is column 5 of row
  // 2, so cells of 32 pixels put it at x 160, y 64. The step therefore counts cells, not lines.
  BuildRandomOrder(g.count(), orderUsed_.data(), order_.data());
  runFrames(pass, g.count(), [&](int done, int s) {
    for (int i = done; i < done + s; ++i) {
      const int col = order_[i] % g.cols;
      const int row = order_[i] / g.cols;
      revealRect(pass, col * g.cell, row * g.cell, g.cellWidth(col, width_), g.cellHeight(row, height_));
    }
  });
}

// The cells fall into two sets by the parity of row + col. The even set changes in one go, the odd
// set opens slice by slice: from left to right when `down` is true, from top to bottom otherwise.
void EffectDecklink::checkerboard(stPageEffect* block, int phase, const int32_t* steps, bool down) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const orvella::CellGrid g = orvella::checkerGrid(width_, height_);
  auto forCells = [&](int parity, auto&& draw) {
    for (int row = 0; row < g.rows; ++row) {
      for (int col = 0; col < g.cols; ++col) {
        if ((row + col) % 2 == parity) {
          draw(col * g.cell, row * g.cell, g.cellWidth(col, width_), g.cellHeight(row, height_));
        }
      }
    }
  };
  auto evenCells = [&] {
    if (!isRunning()) return;
    waitSync();
    forCells(0, [&](int x, int y, int w, int h) { revealRect(pass, x, y, w, h); });
  };
  // On the way in the even cells come first and the odd ones fill the gaps; on the way out the odd
  // cells go first and the even ones follow at the end.
  if (phase == kPhaseIn) evenCells();
  runFrames(pass, g.cell, [&](int done, int s) {
    forCells(1, [&](int x, int y, int w, int h) {
      if (down) {
        // A cell at the page's edge may be narrower than g.cell, the length of the loop. Once done
        // passes its width the size turns negative and revealRect skips it.
        revealRect(pass, x + done, y, std::min(s, w - done), h);
      } else {
        revealRect(pass, x, y + done, w, std::min(s, h - done));
      }
    });
  });
  if (phase == kPhaseOut) evenCells();
}

void EffectDecklink::CheckerboardAcross(stPageEffect* block, int phase, const int32_t* steps) {
  checkerboard(block, phase, steps, false);
}

void EffectDecklink::CheckerboardDown(stPageEffect* block, int phase, const int32_t* steps) {
  checkerboard(block, phase, steps, true);
}

// ---- pushes: the window slides over a copy prepared beside it

void EffectDecklink::push(stPageEffect* block, int phase, const int32_t* steps, int dx, int dy) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int px = pass.ox + dx * width_;
  const int py = pass.oy + dy * height_;
  if (phase == kPhaseIn) {
    channel_->CopyRect(px, py, width_, 0, 0, width_, height_, bufferA_);
  } else {
    channel_->FillRect(px, py, width_, height_, 0);
  }
  int wx = pass.ox;
  int wy = pass.oy;
  runFrames(pass, dx ? width_ : height_, [&](int, int s) {
    // Only s is used, as wx and wy keep their own sum. The slices add up to exactly one window, so
    // the window ends on the copy. A move left or up goes below 0 and has to wrap: from 0 by -40
    // on a canvas 3840 wide gives 3800.
    wx = orvella::wrap(wx + dx * s, canvasWidth_);
    wy = orvella::wrap(wy + dy * s, canvasHeight_);
    channel_->SetOrigin(wx, wy);
  });
}

void EffectDecklink::PushDown(stPageEffect* block, int phase, const int32_t* steps) {
  push(block, phase, steps, 0, -1);
}

void EffectDecklink::PushLeft(stPageEffect* block, int phase, const int32_t* steps) {
  push(block, phase, steps, 1, 0);
}

void EffectDecklink::PushRight(stPageEffect* block, int phase, const int32_t* steps) {
  push(block, phase, steps, -1, 0);
}

void EffectDecklink::PushUp(stPageEffect* block, int phase, const int32_t* steps) {
  push(block, phase, steps, 0, 1);
}

// ---- bands and strips

void EffectDecklink::BlindsHorizontal(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int b = height_ / 6;
  runFrames(pass, b, [&](int done, int s) {
    for (int k = 0; k < 6; ++k) revealRect(pass, 0, k * b + done, width_, s);
    // The rows below the sixth band come in whole with the first slice. A page 100 rows high has
    // bands of 16 and 4 rows left over from row 96; at 1080 nothing is left and revealRect skips
    // the call.
    if (done == 0) revealRect(pass, 0, 6 * b, width_, height_ - 6 * b);
  });
}

void EffectDecklink::BlindsVertical(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int b = width_ / 6;
  runFrames(pass, b, [&](int done, int s) {
    // The columns right of the sixth band open as a seventh, narrower band.
    for (int k = 0; k < 7; ++k) {
      // At a width of 1280 a band is 213 columns and the seventh starts at 1278. From done = 2 on,
      // its x is at or past the page's edge and nothing more is drawn there.
      const int x = k * b + done;
      revealRect(pass, x, 0, std::min(s, width_ - x), height_);
    }
  });
}

void EffectDecklink::CombHorizontal(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int t = height_ / 24;
  runFrames(pass, width_, [&](int done, int s) {
    for (int k = 0; k < 24; ++k) {
      const int th = k == 23 ? height_ - 23 * t : t;  // the last strip takes the remainder
      // Even strips grow from the left edge and odd ones from the right. The right-hand start
      // subtracts s as well, so that the slice ends where the previous one began.
      revealRect(pass, k % 2 == 0 ? done : width_ - done - s, k * t, s, th);
    }
  });
}

void EffectDecklink::CombVertical(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int t = width_ / 24;
  runFrames(pass, height_, [&](int done, int s) {
    for (int k = 0; k < 24; ++k) {
      // The last strip takes the remainder: a width of 1280 gives strips of 53 columns and a last
      // one of 61.
      const int tw = k == 23 ? width_ - 23 * t : t;
      revealRect(pass, k * t, k % 2 == 0 ? done : height_ - done - s, tw, s);
    }
  });
}

void EffectDecklink::randomBars(stPageEffect* block, int phase, const int32_t* steps, bool vertical) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int count = vertical ? width_ : height_;
  // The order is made anew for each call, so the way in and the way out do not share one.
  // Neighbours in it are rarely neighbours on the page, so the lines are drawn singly rather than
  // as one rectangle per slice.
  BuildRandomOrder(count, orderUsed_.data(), order_.data());
  runFrames(pass, count, [&](int done, int s) {
    for (int i = done; i < done + s; ++i) {
      if (vertical) {
        revealColumn(pass, order_[i]);
      } else {
        revealBand(pass, false, order_[i], 1);
      }
    }
  });
}

void EffectDecklink::RandomBarsHorizontal(stPageEffect* block, int phase, const int32_t* steps) {
  randomBars(block, phase, steps, false);
}

void EffectDecklink::RandomBarsVertical(stPageEffect* block, int phase, const int32_t* steps) {
  randomBars(block, phase, steps, true);
}

// ---- wipes and splits

void EffectDecklink::WipeDown(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  runFrames(pass, height_, [&](int done, int s) { revealBand(pass, false, done, s); });
}

void EffectDecklink::WipeLeft(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  // The edge runs from right to left: on a page 1920 wide, done = 100 and s = 20 reveal columns
  // 1800..1819.
  runFrames(pass, width_, [&](int done, int s) { revealBand(pass, true, width_ - done - s, s); });
}

void EffectDecklink::WipeRight(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  runFrames(pass, width_, [&](int done, int s) { revealBand(pass, true, done, s); });
}

void EffectDecklink::WipeUp(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  runFrames(pass, height_, [&](int done, int s) { revealBand(pass, false, height_ - done - s, s); });
}

// Two edges closing towards the middle (in) or opening from it (out).
void EffectDecklink::split(stPageEffect* block, int phase, const int32_t* steps, bool vertical, bool out) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int full = vertical ? width_ : height_;
  const int half = full / 2;
  // Each slice draws s lines on both sides, so half the page's size is enough for the whole. With
  // 1080 rows, the first slice of 10 draws rows 0..9 and 1070..1079 going in, or 530..539 and
  // 540..549 going out.
  runFrames(pass, half, [&](int done, int s) {
    revealBand(pass, vertical, out ? half - done - s : done, s);
    revealBand(pass, vertical, out ? half + done : full - done - s, s);
  });
}

void EffectDecklink::SplitHorizontalIn(stPageEffect* block, int phase, const int32_t* steps) {
  split(block, phase, steps, false, false);
}

void EffectDecklink::SplitHorizontalOut(stPageEffect* block, int phase, const int32_t* steps) {
  split(block, phase, steps, false, true);
}

void EffectDecklink::SplitVerticalIn(stPageEffect* block, int phase, const int32_t* steps) {
  split(block, phase, steps, true, false);
}

void EffectDecklink::SplitVerticalOut(stPageEffect* block, int phase, const int32_t* steps) {
  split(block, phase, steps, true, true);
}

// ---- box and plus: a frame with the page's proportions

namespace {

// The rectangle grown from the centre after d of the h / 2 units: rows top..bottom-1, columns
// left..right-1. Empty at 0; the whole page at the last unit, whatever the rounding of w / h.
struct Grown {
  int top, bottom, left, right;
};

Grown grownAt(int d, int width, int height) {
  const int cy = height / 2;
  const int cx = width / 2;
  // Without this case an odd page would count its middle line as drawn before the start, since
  // height - cy is one more than cy, and BoxOut would leave that line out.
  if (d == 0) return {cy, cy, cx, cx};
  const int x = d >= height / 2 ? cx : std::min(cx, static_cast<int>(d * (static_cast<double>(width) / height)));
  // On a 1920x1080 page, d = 100 gives x = 177: rows 440..639 and columns 783..1136.
  return {cy - d, height - cy + d, cx - x, width - cx + x};
}

}  // namespace

void EffectDecklink::BoxIn(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int total = height_ / 2;
  const double ratio = static_cast<double>(width_) / height_;
  runFrames(pass, total, [&](int done, int s) {
    // The hidden centre: rows done..h-done-1, columns x0..w-x0-1.
    const int x0 = static_cast<int>(done * ratio);
    // The last slice takes all that is left as one rectangle, so neither the rounding of the ratio
    // nor an odd height leaves a gap in the middle.
    if (total - done <= pass.step) {
      revealRect(pass, x0, done, width_ - 2 * x0, height_ - 2 * done);  // the rest in one copy
      return;
    }
    // The ring between two nested rectangles, as four pieces that do not overlap: top and bottom
    // over the full width, then the sides between them. On a 1920x1080 page with done = 100 and s
    // = 10, x0 is 177 and x1 is 195, so each side is 18 columns wide and 860 rows high.
    const int x1 = static_cast<int>((done + s) * ratio);
    const int inner = height_ - 2 * (done + s);
    revealRect(pass, x0, done, width_ - 2 * x0, s);
    revealRect(pass, x0, height_ - done - s, width_ - 2 * x0, s);
    revealRect(pass, x0, done + s, x1 - x0, inner);
    revealRect(pass, width_ - x1, done + s, x1 - x0, inner);
  });
}

void EffectDecklink::BoxOut(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  runFrames(pass, height_ / 2, [&](int done, int s) {
    // a is what earlier slices have drawn and b the new extent; only the ring between them is
    // drawn. In the first slice a is empty at the centre, so the top and bottom pieces make up all
    // of b and the side pieces have no height.
    const Grown a = grownAt(done, width_, height_);
    const Grown b = grownAt(done + s, width_, height_);
    revealRect(pass, b.left, b.top, b.right - b.left, a.top - b.top);
    revealRect(pass, b.left, a.bottom, b.right - b.left, b.bottom - a.bottom);
    revealRect(pass, b.left, a.top, a.left - b.left, a.bottom - a.top);
    revealRect(pass, a.right, a.top, b.right - a.right, a.bottom - a.top);
  });
}

void EffectDecklink::ShapePlus(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  runFrames(pass, height_ / 2, [&](int done, int s) {
    const Grown a = grownAt(done, width_, height_);
    const Grown b = grownAt(done + s, width_, height_);
    // The same growth as in BoxOut, but each piece runs across the whole page. The arms of the
    // plus widen until the four corners, the last to change, are covered. Where arms cross, pixels
    // are drawn again with the same value.
    revealRect(pass, 0, b.top, width_, a.top - b.top);
    revealRect(pass, 0, a.bottom, width_, b.bottom - a.bottom);
    revealRect(pass, b.left, 0, a.left - b.left, height_);
    revealRect(pass, a.right, 0, b.right - a.right, height_);
  });
}

// ---- radii from the centre to the border

void EffectDecklink::Wedge(stPageEffect* block, int phase, const int32_t* steps) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  // The vectors are already sized for the border. BuildPerimeterOrder gets bare pointers and
  // cannot grow them, so their size is the number of radii.
  const int n = static_cast<int>(perimeterX_.size());
  BuildPerimeterOrder(perimeterX_.data(), perimeterY_.data(), width_ / 2 - 1, width_, height_);
  beginRadii();
  runFrames(pass, n / 2, [&](int done, int s) {
    for (int i = done; i < done + s; ++i) {
      // Takes the border order from both ends at once, so two radii leave the starting point in
      // opposite directions and n / 2 steps bring them together.
      reachRadius(i);
      reachRadius(n - 1 - i);
    }
    revealReached(pass);
  });
}

void EffectDecklink::wheel(stPageEffect* block, int phase, const int32_t* steps, int spokes) {
  Pass pass;
  if (!beginPass(block, phase, steps, pass)) return;
  const int n = static_cast<int>(perimeterX_.size());
  BuildPerimeterOrder(perimeterX_.data(), perimeterY_.data(), width_ / 2 - 1, width_, height_);
  beginRadii();
  // Rounded up, so that the longest sector is finished as well. The step counts radii per spoke:
  // at the same speed, eight spokes need about an eighth of the slices that one needs.
  runFrames(pass, (n + spokes - 1) / spokes, [&](int done, int s) {
    for (int k = done; k < done + s; ++k) {
      for (int j = 0; j < spokes; ++j) {
        // Spreads the sectors' starts evenly over the border. With n = 10 and 4 spokes they start
        // at 0, 2, 5 and 7 and take 3 steps each. Radius 2 is then reached from two sectors, and
        // reachRadius finds its pixels already marked the second time.
        const int i = j * n / spokes + k;
        if (i < n) reachRadius(i);
      }
    }
    revealReached(pass);
  });
}

void EffectDecklink::Wheel1(stPageEffect* block, int phase, const int32_t* steps) {
  wheel(block, phase, steps, 1);
}

void EffectDecklink::Wheel2(stPageEffect* block, int phase, const int32_t* steps) {
  wheel(block, phase, steps, 2);
}

void EffectDecklink::Wheel3(stPageEffect* block, int phase, const int32_t* steps) {
  wheel(block, phase, steps, 3);
}

void EffectDecklink::Wheel4(stPageEffect* block, int phase, const int32_t* steps) {
  wheel(block, phase, steps, 4);
}

void EffectDecklink::Wheel8(stPageEffect* block, int phase, const int32_t* steps) {
  wheel(block, phase, steps, 8);
}
