#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "playout/effect_page.h"
#include "playout/hold_layer.h"
#include "render/image_ops.h"
#include "render/media_player.h"
#include "tests/playout/transition_rig.h"

namespace orvella {
namespace {

using test::TransitionRig;

constexpr int kW = 40;
constexpr int kH = 24;

// Frame i of a layer, pixel (x, y): opaque, naming the layer, the frame and the place.
uint32_t framePixel(int layer, int frame, int x, int y) {
  return 0xFF800000u | static_cast<uint32_t>(layer) << 20 | static_cast<uint32_t>(frame) << 12 |
         static_cast<uint32_t>(y) << 6 | static_cast<uint32_t>(x);
}
int frameOf(uint32_t pixel) { return (pixel & 0xFF800000u) == 0xFF800000u ? static_cast<int>(pixel >> 12 & 0xFF) : -1; }

// A player of numbered frames that logs what it decodes.
class NumberedPlayer : public MediaPlayer {
 public:
  NumberedPlayer(int layer, int frames, int width, int height, std::shared_ptr<std::vector<int>> log,
                 std::shared_ptr<std::mutex> mutex)
      : MediaPlayer("numbered.ani32"), layer_(layer), frames_(frames), width_(width), height_(height),
        log_(std::move(log)), mutex_(std::move(mutex)) {}
  int Open() override { return setFrames(frames_, 30, width_, height_); }
  int GetFrame(int index, uint32_t* dst) override {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) dst[static_cast<size_t>(y) * width_ + x] = framePixel(layer_, index, x, y);
    }
    std::lock_guard lock(*mutex_);
    log_->push_back(index);
    return 1;
  }
  int FrameBytes() const override { return width_ * height_ * 4; }

 private:
  int layer_, frames_, width_, height_;
  std::shared_ptr<std::vector<int>> log_;
  std::shared_ptr<std::mutex> mutex_;
};

struct LayerSpec {
  int frames;
  RectI rect;
  int repeat;
};

class AnimatedPage : public EffectPage {
 public:
  explicit AnimatedPage(std::vector<LayerSpec> specs) : specs_(std::move(specs)) {
    for (size_t i = 0; i < specs_.size(); ++i) logs.push_back(std::make_shared<std::vector<int>>());
  }
  stPageEffect* GetPageEffect() override { return &effect_; }
  int GetScrollBandCount(int*, int, int) override { return 0; }
  void RenderScrollBand(int, uint32_t*, int, int) override {}
  int HasBlinkingObject() override { return 0; }
  void CollectAnimationLayers(std::vector<HoldLayer>* layers, int, int) override {
    for (size_t i = 0; i < specs_.size(); ++i) {
      const LayerSpec& s = specs_[i];
      HoldLayer& l = layers->emplace_back();
      l.player = std::make_unique<NumberedPlayer>(static_cast<int>(i), s.frames, s.rect.width(), s.rect.height(),
                                                  logs[i], mutex);
      l.rect = s.rect;
      l.repeatCount = s.repeat;
    }
  }
  std::vector<int> decoded(size_t layer) {
    std::lock_guard lock(*mutex);
    return *logs[layer];
  }

  std::vector<std::shared_ptr<std::vector<int>>> logs;
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

 private:
  std::vector<LayerSpec> specs_;
  stPageEffect effect_{};
};

// Every frame of the hold as it reaches the output, and whether it was sent whole.
struct AnimationRig {
  AnimationRig() : rig("1080i5994", kW, kH) {
    rig.putOnAir(rig.a);
    rig.sink->onFrame = [this](const FrameInfo& info, const std::vector<uint32_t>& frame) {
      std::vector<uint32_t>& corner = frames.emplace_back(static_cast<size_t>(kW) * kH);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) corner[static_cast<size_t>(y) * kW + x] = frame[static_cast<size_t>(y) * rig.sink->width() + x];
      }
      whole.push_back(info.fullFrame);
      if (onFrame) onFrame(static_cast<int>(frames.size()) - 1);
    };
  }
  int hold(AnimatedPage& page, int mode) {
    rig.effect->shared().animationHold = 1;
    return rig.sink->drive([&] { rig.effect->RunHold(1, &page, mode); });
  }
  uint32_t at(size_t frame, int x, int y) const { return frames[frame][static_cast<size_t>(y) * kW + x]; }
  uint32_t page(int x, int y) const { return rig.a[static_cast<size_t>(y) * kW + x]; }

  TransitionRig rig;
  std::vector<std::vector<uint32_t>> frames;
  std::vector<bool> whole;
  std::function<void(int)> onFrame;
};

// The frames of `layer` (whose rectangle starts at left, top) shown whole at (x, y), with the
// repeats of an empty queue folded.
std::vector<int> shownInOrder(const AnimationRig& r, int layer, int x, int y, int left = 0, int top = 0) {
  std::vector<int> out;
  for (size_t f = 0; f < r.frames.size(); ++f) {
    const int n = frameOf(r.at(f, x, y));
    if (n < 0 || r.at(f, x, y) != framePixel(layer, n, x - left, y - top)) continue;
    if (out.empty() || out.back() != n) out.push_back(n);
  }
  return out;
}

TEST(AnimationHold, FramesPlayInOrderForTheRepeatsThenFadeOut) {
  AnimationRig r;
  AnimatedPage page({{5, {0, 0, kW, kH}, 1}});
  const int frames = r.hold(page, 0);
  EXPECT_EQ(shownInOrder(r, 0, 3, 4), (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
  // Decoded once each, in order, never skipped: the decoder and the hold count apart.
  const std::vector<int> decoded = page.decoded(0);
  for (size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(decoded[i], static_cast<int>(i % 5)) << i;
  EXPECT_GE(decoded.size(), 10u);
  // Fade in over frame 0 and out over frame 4, nine frames each, 30 levels a frame. A frame shows
  // what was drawn before the frame clock released the hold, so each picture airs one frame late
  // and the last fade-out step is the page alone, left in the window.
  ASSERT_GE(frames, 19);
  EXPECT_EQ(r.at(0, 3, 4), r.page(3, 4));
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(r.at(static_cast<size_t>(k + 1), 3, 4), BlendPixelOverAlpha(r.page(3, 4), framePixel(0, 0, 3, 4), 30 * k)) << k;
    const size_t out = static_cast<size_t>(frames - 9 + k);
    EXPECT_EQ(r.at(out, 3, 4), BlendPixelOverAlpha(r.page(3, 4), framePixel(0, 4, 3, 4), 255 - 30 * k)) << k;
  }
  EXPECT_EQ(r.rig.window(), r.rig.a);  // the page stays on air
  // Whole frames while the hold runs, fields again after it.
  for (bool w : r.whole) EXPECT_TRUE(w);
  EXPECT_EQ(r.rig.output().GetFullFrame(), 0);
  EXPECT_EQ(r.rig.effect->animationHold(), 0);
  EXPECT_FALSE(r.rig.effect->threadRunning(kThreadAnimation));
}

TEST(AnimationHold, ALayerThatHasPlayedFadesWhileTheOthersGoOn) {
  AnimationRig r;
  AnimatedPage page({{3, {0, 0, 10, 10}, 0}, {3, {20, 0, 30, 10}, 3}});
  r.hold(page, 0);
  // The first layer's last frame is drawn at lower opacity each frame until it is gone.
  size_t last = 0;
  for (size_t f = 0; f < r.frames.size(); ++f) {
    if (r.at(f, 2, 2) == framePixel(0, 2, 2, 2)) last = f;
  }
  ASSERT_GT(last, 9u);
  for (int k = 1; k <= 9; ++k) {
    const size_t f = last + static_cast<size_t>(k);
    EXPECT_EQ(r.at(f, 2, 2), BlendPixelOverAlpha(r.page(2, 2), framePixel(0, 2, 2, 2), std::max(0, 255 - 30 * k))) << k;
    EXPECT_GE(frameOf(r.at(f, 22, 2)), 0) << k;  // the second layer still plays at full opacity
  }
  EXPECT_EQ(shownInOrder(r, 1, 22, 2, 20, 0), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
}

TEST(AnimationHold, ALayerHalfOutsideShowsItsVisiblePartFromTheRightOffset) {
  AnimationRig r;
  // 16 x 10 frames at (-8, 20): only columns 8..15 and rows 0..3 reach the output.
  AnimatedPage page({{2, {-8, 20, 8, 30}, 0}, {2, {100, 100, 120, 120}, 0}});
  r.hold(page, 0);
  const size_t f = 10;  // the first frame of the play, at full opacity
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t want = x < 8 && y >= 20 ? framePixel(0, 0, x + 8, y - 20) : r.page(x, y);
      ASSERT_EQ(r.at(f, x, y), want) << x << "," << y;
    }
  }
  EXPECT_TRUE(page.decoded(1).empty());  // the layer wholly outside was never played
}

TEST(AnimationHold, EnterStartsTheFadeOutAndNoLayerEndsItAtOnce) {
  AnimationRig r;
  AnimatedPage page({{4, {0, 0, kW, kH}, 0}});
  r.onFrame = [&](int frame) {
    if (frame == 20) r.rig.effect->shared().animationHold = 0;
  };
  const int frames = r.hold(page, 1);  // mode 1 plays on, past its repeats, until Enter
  EXPECT_EQ(frames, 21 + 9);
  EXPECT_EQ(r.rig.window(), r.rig.a);

  AnimationRig none;
  AnimatedPage empty({{3, {kW, 0, kW + 10, 10}, 0}});  // outside the output
  EXPECT_EQ(none.hold(empty, 1), 0);
  EXPECT_EQ(none.rig.effect->animationHold(), 0);
}

}  // namespace
}  // namespace orvella
