#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "playout/canvas.h"
#include "playout/effect_page.h"
#include "playout/hold_blink.h"
#include "tests/playout/transition_rig.h"

namespace orvella {
namespace {

using test::TransitionRig;

constexpr int kBlinkW = 48;
constexpr int kBlinkH = 20;
constexpr uint32_t kBackground = 0xFF0000FF;

class BlinkPage : public EffectPage {
 public:
  BlinkPage(int speed, int holdSeconds) : speed_(speed) { effect_.holdSeconds = holdSeconds; }
  stPageEffect* GetPageEffect() override { return &effect_; }
  int GetScrollBandCount(int*, int, int) override { return 0; }
  void RenderScrollBand(int, uint32_t*, int, int) override {}
  int HasBlinkingObject() override { return 1; }
  int GetBlinkSpeed() override { return speed_; }

 private:
  int speed_;
  stPageEffect effect_{};
};

// Which picture a frame's effect-sized corner shows in the rows of one parity (-1: all rows):
// 'A' the page, 'B' the background, '?' anything else or a mix.
char picture(const TransitionRig& rig, const std::vector<uint32_t>& frame, int frameWidth, int parity) {
  bool a = true;
  bool b = true;
  for (int y = 0; y < kBlinkH; ++y) {
    if (parity >= 0 && y % 2 != parity) continue;
    for (int x = 0; x < kBlinkW; ++x) {
      const uint32_t p = frame[static_cast<size_t>(y) * frameWidth + x];
      a = a && p == rig.a[static_cast<size_t>(y) * kBlinkW + x];
      b = b && p == kBackground;
    }
  }
  return a ? 'A' : b ? 'B' : '?';
}

struct BlinkRig {
  explicit BlinkRig(const char* mode) : rig(mode, kBlinkW, kBlinkH) {
    std::fill(rig.b.begin(), rig.b.end(), kBackground);
    rig.putOnAir(rig.a);
    rig.sink->onFrame = [this](const FrameInfo& info, const std::vector<uint32_t>& frame) {
      const int width = rig.sink->width();
      shown.push_back(info.fieldParity < 0 ? picture(rig, frame, width, -1) : picture(rig, frame, width, 1 - info.fieldParity));
      fields.push_back(info.fieldParity < 0 ? shown.back() : picture(rig, frame, width, info.fieldParity));
      if (onFrame) onFrame(static_cast<int>(shown.size()) - 1);
    };
  }
  int hold(BlinkPage& page, int mode) {
    rig.effect->shared().blinkHold = 1;
    return rig.sink->drive([&] { rig.effect->RunHold(0, &page, mode); });
  }

  TransitionRig rig;
  std::vector<char> shown;   // the rows from the canvas
  std::vector<char> fields;  // the rows from the field buffer
  std::function<void(int)> onFrame;
};

TEST(BlinkHold, IntervalsBySpeedAndTheFileSpeedClamped) {
  const int want[12] = {60, 60, 50, 40, 35, 30, 25, 20, 15, 10, 5, 5};
  for (int speed = 0; speed <= 11; ++speed) EXPECT_EQ(blinkInterval(speed), want[speed]) << speed;
}

TEST(BlinkHold, ByItselfItHoldsForTheHoldSecondsAtTheOutputsRate) {
  struct Case {
    const char* mode;
    int speed, seconds;
    int intervals;  // the first count whose frames last longer than the hold seconds
  };
  const Case cases[] = {
      {"1080i5994", 5, 5, 5},   // 30 frames of 33.4 ms: 1001 ms an interval
      {"720p5994", 10, 1, 12},  // 5 frames of 16.7 ms
      {"pal", 4, 2, 2},         // 35 frames of 40 ms
  };
  for (const Case& c : cases) {
    BlinkRig r(c.mode);
    BlinkPage page(c.speed, c.seconds);
    const int interval = blinkInterval(c.speed);
    EXPECT_EQ(r.hold(page, 0), c.intervals * interval) << c.mode;
    // The first change comes after two intervals, then every interval; both fields alike.
    for (size_t f = 0; f < r.shown.size(); ++f) {
      const int j = static_cast<int>(f) / interval;  // the interval the frame belongs to
      const char want = j < 2 || j % 2 == 1 ? 'A' : 'B';
      ASSERT_EQ(r.shown[f], want) << c.mode << " frame " << f;
      ASSERT_EQ(r.fields[f], want) << c.mode << " frame " << f;
    }
    EXPECT_EQ(r.rig.effect->blinkHold(), 0) << c.mode;
  }
}

TEST(BlinkHold, EnterEndsTheHoldWithinAFrameAndEitherPictureStays) {
  for (int endAt : {70, 100}) {
    BlinkRig r("1080i5994");
    BlinkPage page(7, 0);  // 20 frames an interval
    r.onFrame = [&](int frame) {
      if (frame == endAt) r.rig.effect->shared().blinkHold = 0;
    };
    EXPECT_EQ(r.hold(page, 1), endAt + 1);
    const std::vector<uint32_t> window = r.rig.window();
    EXPECT_EQ(window == r.rig.a, r.shown.back() == 'A') << endAt;
    // Interlaced: after each change both fields show the new picture.
    for (size_t f = 0; f < r.shown.size(); ++f) EXPECT_EQ(r.fields[f], r.shown[f]) << endAt << " frame " << f;
  }
}

TEST(BlinkHold, AHoldWhoseFlagWasClearedBeforeItBeganEndsAtOnce) {
  BlinkRig r("720p5994");
  BlinkPage page(10, 100);
  EXPECT_EQ(r.rig.sink->drive([&] { r.rig.effect->RunHold(0, &page, 1); }), 0);
}

}  // namespace
}  // namespace orvella
