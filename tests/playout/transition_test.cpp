// The transition generators frame by frame through the manual sink: every frame that would
// reach air is compared with a model of the pattern, on progressive and on both interlaced field
// orders, at speeds 1 and 10; then frame counts, origins and key levels at the output sizes.

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "playout/canvas.h"
#include "playout/effect.h"
#include "playout/effect_type.h"
#include "playout/transition_geometry.h"
#include "playout/video_mode.h"
#include "tests/playout/transition_rig.h"

namespace orvella {
namespace {

using test::effectBlock;
using test::TransitionRig;

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// ---- the model: which pixels a pattern has revealed after its first e units

struct Pattern {
  enum Kind { Units, Checker, Push } kind = Units;
  int total = 0;
  // Revealed once units 0..e-1 are done (Units, Checker's odd cells).
  std::function<bool(int e, int x, int y)> revealed;
  std::function<bool(int x, int y)> evenCell;  // Checker: revealed whole before the units
  int dx = 0, dy = 0;                          // Push: the way the window moves
};

// The inverse of a random order: the place of each index in it.
std::vector<int> places(const std::vector<int16_t>& order) {
  std::vector<int> at(order.size());
  for (size_t i = 0; i < order.size(); ++i) at[order[i]] = static_cast<int>(i);
  return at;
}

// The radial patterns: the first unit whose radii reach each page pixel, the radii drawn one by
// one with the canvas's own line walk. The wedge's unit i is radii i and n - 1 - i of the n
// perimeter points; a wheel's unit k is radius k of each spoke's share.
struct FirstUnits {
  std::vector<int> at;  // by page pixel; INT_MAX where no radius reaches
  int total = 0;
};

FirstUnits drawRadialFirstUnits(int type, int w, int h) {
  const int n = 2 * (w + h);
  std::vector<int16_t> px(n), py(n);
  Effect().BuildPerimeterOrder(px.data(), py.data(), w / 2 - 1, w, h);
  std::vector<std::vector<int>> units;
  if (type == 25) {
    for (int i = 0; i < n / 2; ++i) units.push_back({i, n - 1 - i});
  } else {
    const int spokes = type == 30 ? 8 : type - 25;
    for (int k = 0; k < ceilDiv(n, spokes); ++k) {
      units.emplace_back();
      for (int j = 0; j < spokes; ++j)
        if (j * n / spokes + k < n) units.back().push_back(j * n / spokes + k);
    }
  }
    // Drawn last unit first, each writing its number: what stays is the first unit to reach it.
  std::vector<uint32_t> canvas(kCanvasWords, 0xffffffffu);
  for (int u = static_cast<int>(units.size()) - 1; u >= 0; --u) {
    for (int r : units[u]) canvasFillLineOffset(canvas.data(), w / 2 - 1, h / 2 - 1, px[r], py[r], 0, 0, static_cast<uint32_t>(u));
  }
  FirstUnits first{std::vector<int>(static_cast<size_t>(w) * h), static_cast<int>(units.size())};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t u = canvas[canvasIndex(x, y)];
      first.at[static_cast<size_t>(y) * w + x] = u == 0xffffffffu ? INT_MAX : static_cast<int>(u);
    }
  }
  return first;
}

// Each pattern's radii are drawn once a process: the walk goes over a whole canvas (64 MiB), and
// the phases, speeds and field orders of a pattern all share the same page size.
const FirstUnits& radialFirstUnits(int type, int w, int h) {
  static std::map<std::tuple<int, int, int>, FirstUnits> drawn;
  auto [it, fresh] = drawn.try_emplace({type, w, h});
  if (fresh) it->second = drawRadialFirstUnits(type, w, h);
  return it->second;
}

Pattern pattern(int type, int w, int h, const std::vector<int>& at) {
  Pattern p;
  const int cx = w / 2, cy = h / 2;
  const double ratio = static_cast<double>(w) / h;
  // The box and plus extents: columns cx - x(e) .. w - cx + x(e) - 1, the whole width at the end.
  auto xExtent = [=](int e) { return e >= h / 2 ? cx : std::min(cx, static_cast<int>(e * ratio)); };
  auto inRows = [=](int e, int y) { return e > 0 && y >= cy - e && y < h - cy + e; };
  auto inCols = [=](int e, int x) { return e > 0 && x >= cx - xExtent(e) && x < w - cx + xExtent(e); };
  switch (type) {
    case 5: {
      const CellGrid g = dissolveGrid(w, h);
      p.total = g.count();
      p.revealed = [=](int e, int x, int y) { return at[(y / g.cell) * g.cols + x / g.cell] < e; };
      break;
    }
    case 6: case 7: case 8: case 9:
      p.kind = Pattern::Push;
      p.dx = type == 7 ? 1 : type == 8 ? -1 : 0;
      p.dy = type == 6 ? -1 : type == 9 ? 1 : 0;
      p.total = p.dx ? w : h;
      break;
    case 10: {
      const int b = h / 6;
      p.total = b;
      p.revealed = [=](int e, int, int y) { return y >= 6 * b ? e > 0 : y % b < e; };
      break;
    }
    case 11: {
      const int b = w / 6;
      p.total = b;
      p.revealed = [=](int e, int x, int) { return (x >= 6 * b ? x - 6 * b : x % b) < e; };
      break;
    }
    case 12: case 13: {
      const CellGrid g = checkerGrid(w, h);
      p.kind = Pattern::Checker;
      p.total = g.cell;
      p.evenCell = [=](int x, int y) { return (x / g.cell + y / g.cell) % 2 == 0; };
      p.revealed = [=](int e, int x, int y) { return (type == 12 ? y % g.cell : x % g.cell) < e; };
      break;
    }
    case 14: {
      const int t = h / 24;
      p.total = w;
      p.revealed = [=](int e, int x, int y) { return (std::min(y / t, 23) % 2 == 0 ? x : w - 1 - x) < e; };
      break;
    }
    case 15: {
      const int t = w / 24;
      p.total = h;
      p.revealed = [=](int e, int x, int y) { return (std::min(x / t, 23) % 2 == 0 ? y : h - 1 - y) < e; };
      break;
    }
    case 16: p.total = h; p.revealed = [=](int e, int, int y) { return at[y] < e; }; break;
    case 17: p.total = w; p.revealed = [=](int e, int x, int) { return at[x] < e; }; break;
    case 18: p.total = h; p.revealed = [=](int e, int, int y) { return y < e; }; break;
    case 19: p.total = w; p.revealed = [=](int e, int x, int) { return w - 1 - x < e; }; break;
    case 20: p.total = w; p.revealed = [=](int e, int x, int) { return x < e; }; break;
    case 21: p.total = h; p.revealed = [=](int e, int, int y) { return h - 1 - y < e; }; break;
    case 22:
      p.total = h / 2;
      p.revealed = [=](int e, int x, int y) {
        const int xe = static_cast<int>(e * ratio);
        return e >= h / 2 || y < e || y >= h - e || x < xe || x >= w - xe;
      };
      break;
    case 23: p.total = h / 2; p.revealed = [=](int e, int x, int y) { return inRows(e, y) && inCols(e, x); }; break;
    case 24: p.total = h / 2; p.revealed = [=](int e, int x, int y) { return inRows(e, y) || inCols(e, x); }; break;
    case 25: case 26: case 27: case 28: case 29: case 30: {
      const FirstUnits& first = radialFirstUnits(type, w, h);
      p.total = first.total;
      p.revealed = [=](int e, int x, int y) { return first.at[static_cast<size_t>(y) * w + x] < e; };
      break;
    }
    case 31: p.total = h / 2; p.revealed = [=](int e, int, int y) { return std::min(y, h - 1 - y) < e; }; break;
    case 32: p.total = h / 2; p.revealed = [=](int e, int, int y) { return (y < cy ? cy - 1 - y : y - cy) < e; }; break;
    case 33: p.total = w / 2; p.revealed = [=](int e, int x, int) { return std::min(x, w - 1 - x) < e; }; break;
    case 34: p.total = w / 2; p.revealed = [=](int e, int x, int) { return (x < cx ? cx - 1 - x : x - cx) < e; }; break;
  }
  return p;
}

// ---- what each frame is made from

constexpr int kStart = -1;      // before anything: Checker's even cells not drawn
constexpr int kEverything = 1 << 20;  // the pattern done and Checker's even cells cleared too

struct Tick {
  int canvas;  // passes done when the frame is made
  int field;   // passes done at the last field refresh (the field buffer's rows)
};

std::vector<Tick> schedule(const Pattern& p, int step, int phase, bool interlaced) {
  const int passes = ceilDiv(p.total, step);
  const int perFrame = interlaced ? 2 : 1;
  const int frames = ceilDiv(passes, perFrame);
  const bool checker = p.kind == Pattern::Checker;
  auto fieldAt = [&](int k, int before) { return k == 0 ? before : std::min((k - 1) * perFrame + 1, passes); };
  const int lastField = interlaced ? fieldAt(frames, 0) : passes;
  std::vector<Tick> ticks;
  if (phase == kPhaseIn) {
    if (checker) ticks.push_back({kStart, kStart});
    for (int k = 0; k < frames; ++k) {
      const int n = std::min(k * perFrame, passes);
      ticks.push_back({n, interlaced ? fieldAt(k, checker ? kStart : 0) : n});
    }
    if (interlaced) ticks.push_back({passes, lastField});
  } else {
    for (int k = 0; k < frames; ++k) {
      const int n = std::min(k * perFrame, passes);
      ticks.push_back({n, interlaced ? fieldAt(k, 0) : n});
    }
    if (checker) ticks.push_back({passes, lastField});
    const int end = checker ? kEverything : passes;
    if (interlaced) ticks.push_back({end, lastField});
    for (int i = 0; i < 4; ++i) ticks.push_back({end, end});
  }
  return ticks;
}

// The page pixel (x, y) after n passes: `before` is what was on air, `after` what the phase puts there.
struct Images {
  const std::vector<uint32_t>& before;
  const std::vector<uint32_t>& after;
  int width;
  uint32_t beforeAt(int x, int y) const { return before[static_cast<size_t>(y) * width + x]; }
  uint32_t afterAt(int x, int y) const { return after[static_cast<size_t>(y) * width + x]; }
};

uint32_t expected(const Pattern& p, int step, int n, int x, int y, int w, int h, const Images& img, bool playIn) {
  auto before = [&](int bx, int by) { return img.beforeAt(bx, by); };
  auto after = [&](int ax, int ay) { return img.afterAt(ax, ay); };
  if (n == kStart) return before(x, y);
  if (p.kind == Pattern::Checker && p.evenCell(x, y)) {
    // In: drawn before the first unit. Out: cleared after the last.
    return playIn || n >= kEverything ? after(x, y) : before(x, y);
  }
  const int e = std::min(p.total, n * step);
  if (p.kind == Pattern::Push) {
    // The window has moved e pixels; the new picture was prepared beside the old one.
    if (p.dy) {
      const int row = p.dy < 0 ? y - e : y + e;  // in the old window's rows
      return row >= 0 && row < h ? before(x, row) : after(x, p.dy < 0 ? row + h : row - h);
    }
    const int col = p.dx < 0 ? x - e : x + e;
    return col >= 0 && col < w ? before(col, y) : after(p.dx < 0 ? col + w : col - w, y);
  }
  return p.revealed(e, x, y) ? after(x, y) : before(x, y);
}

class TransitionFrames : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

// A page size with remainders everywhere: 6 blinds, 24 comb strips, 16 checker and 60 dissolve
// columns all leave a narrower last band.
constexpr int kTransitionW = 202;
constexpr int kTransitionH = 116;

TEST_P(TransitionFrames, EveryFrameShowsThePatternSoFar) {
  const auto [type, mode] = GetParam();
  const VideoMode& m = *findVideoMode(mode);
  const bool interlaced = m.interlaced();
  const int fieldParity = m.fieldBufferParity();
  for (int speed : {1, 10}) {
    SCOPED_TRACE(std::string(mode) + " speed " + std::to_string(speed));
    TransitionRig rig(mode, kTransitionW, kTransitionH);
    // The same random orders the effect will draw: in, then out.
    Effect twin;
    twin.seedRandomOrder(1);
    const int count = type == 5 ? dissolveGrid(kTransitionW, kTransitionH).count() : type == 16 ? kTransitionH : kTransitionW;
    std::vector<int16_t> used(count), inOrder(count), outOrder(count);
    twin.BuildRandomOrder(count, used.data(), inOrder.data());
    twin.BuildRandomOrder(count, used.data(), outOrder.data());

    std::vector<uint32_t> old(static_cast<size_t>(kTransitionW) * kTransitionH);
    for (size_t i = 0; i < old.size(); ++i) old[i] = 0x80000000u | static_cast<uint32_t>(i * 7 + 3);
    rig.putOnAir(old);
    const std::vector<uint32_t> zero(old.size(), 0);

    stPageEffect block = effectBlock(type, speed);
    const int step = effectStep(kEffectTypes[type].steps, speed);
    for (int phase : {kPhaseIn, kPhaseOut}) {
      SCOPED_TRACE(phase == kPhaseIn ? "in" : "out");
      const bool in = phase == kPhaseIn;
      const Pattern p = pattern(type, kTransitionW, kTransitionH, places(in ? inOrder : outOrder));
      const std::vector<Tick> ticks = schedule(p, step, phase, interlaced);
      const Images img{in ? old : rig.a, in ? rig.a : zero, kTransitionW};

      size_t tick = 0;
      int wrong = 0;
      std::string firstWrong;
      rig.sink->onFrame = [&](const FrameInfo& info, const std::vector<uint32_t>& frame) {
        EXPECT_EQ(info.keyLevel, 255u);
        for (int y = 0; y < kTransitionH; ++y) {
          for (int x = 0; x < kTransitionW; ++x) {
            const uint32_t got = frame[static_cast<size_t>(y) * m.width + x];
            bool ok;
            if (tick >= ticks.size()) {
              ok = false;
            } else {
              const int n = y % 2 == fieldParity ? ticks[tick].field : ticks[tick].canvas;
              ok = got == expected(p, step, n, x, y, kTransitionW, kTransitionH, img, in);
            }
            if (!ok && wrong++ == 0) {
              firstWrong = "frame " + std::to_string(tick) + " pixel " + std::to_string(x) + "," + std::to_string(y);
            }
          }
        }
        ++tick;
      };
      const int frames = rig.run(block, phase);
      rig.sink->onFrame = nullptr;
      EXPECT_EQ(wrong, 0) << firstWrong;
      EXPECT_EQ(frames, static_cast<int>(ticks.size()));

      // The phase's end: the page, or nothing, in the window, and nothing written elsewhere (but
      // the picture a push moved out of the page's corner).
      EXPECT_EQ(rig.window(), img.after);
      if (p.kind == Pattern::Push) continue;
      std::vector<uint32_t> whole(static_cast<size_t>(m.width) * m.height);
      rig.output().CopyCanvasFrame(whole.data());
      int outside = 0;
      for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) outside += (x >= kTransitionW || y >= kTransitionH) && whole[static_cast<size_t>(y) * m.width + x] != 0;
      }
      EXPECT_EQ(outside, 0);
      EXPECT_EQ(rig.output().GetKeyLevel(), 255u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPatterns, TransitionFrames,
                         ::testing::Combine(::testing::Range(5, 35), ::testing::Values("720p5994", "ntsc", "pal")),
                         [](const auto& info) {
                           return "type" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace orvella
