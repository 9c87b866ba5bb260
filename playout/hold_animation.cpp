// The animation hold: the page's animation layers play over the page, decoded ahead by the
// effect's animation thread, faded in and out.

#include <algorithm>
#include <cstring>
#include <vector>

#include "playout/board.h"
#include "playout/decklink_output.h"
#include "playout/effect_decklink.h"
#include "playout/effect_page.h"
#include "playout/hold_layer.h"
#include "render/image_ops.h"

using orvella::AnimationLayer;
using orvella::RectI;

namespace orvella {

void stepAnimationLayer(AnimationLayer& layer) {
  if (!layer.player || layer.frameCount < 1 || !layer.active.load(std::memory_order_relaxed)) return;
  auto* frame = static_cast<uint32_t*>(layer.queue.PeekWrite());
  if (!frame) return;
  if (!layer.player->GetFrame(layer.decodeIndex, frame)) std::memset(frame, 0, static_cast<size_t>(layer.queue.bufferSize()));
  layer.decodeIndex = (layer.decodeIndex + 1) % layer.frameCount;
  layer.queue.CommitWrite();
}

}  // namespace orvella

namespace {

constexpr int kFadeStep = 30;
constexpr int kQueueFrames = 4;

// The hold's own side of a layer.
struct PlayedLayer {
  AnimationLayer* layer = nullptr;
  RectI rect;     // where the scaled frame lies on the output
  RectI visible;  // the part of it inside the output
  int frameWidth = 0;
  int frameHeight = 0;
  int playIndex = 0;  // the frame shown next; only the hold writes it
  int repeats = 0;
  int opacity = 255;
  bool active = true;
  bool hasLast = false;
  std::vector<uint32_t> last;  // the last frame drawn, scaled to the layer's rectangle

  void take(const uint32_t* frame) {
    const RectI size{0, 0, rect.width(), rect.height()};
    if (frameWidth == size.r && frameHeight == size.b) {
      std::memcpy(last.data(), frame, last.size() * sizeof(uint32_t));
    } else {
      ResizeImage(last.data(), size, frame, RectI{0, 0, frameWidth, frameHeight}, kResizeLinear);
    }
    hasLast = true;
  }

  void blend(uint32_t* composition, int width, int height, int level) const {
    const int sx = visible.l - rect.l;
    const int sy = visible.t - rect.t;
    const int sr = sx + visible.width();
    const int sb = sy + visible.height();
    if (level >= 255) {
      BlendImageRect(composition, width, height, visible.l, visible.t, visible.r, visible.b, last.data(),
                     rect.width(), rect.height(), sx, sy, sr, sb);
    } else {
      BlendImageRectAlpha(composition, width, height, visible.l, visible.t, visible.r, visible.b, last.data(),
                          rect.width(), rect.height(), sx, sy, sr, sb, level);
    }
  }
};

// A layer rectangle comes from the project; one far larger than the output would only size a
// huge buffer for pixels that never show.
bool sensibleLayer(const RectI& rect, int width, int height) {
  const int64_t w = rect.width();
  const int64_t h = rect.height();
  return w > 0 && h > 0 && w <= 4 * int64_t{width} && h <= 4 * int64_t{height} &&
         w * h <= 4 * int64_t{width} * height;
}

}  // namespace

void EffectDecklink::RunAnimationHold(orvella::EffectPage* page, int mode) {
  std::atomic<int>& holding = shared_->animationHold;
  if (!channel_ || !page || !holding.load(std::memory_order_relaxed)) {
    holding.store(0, std::memory_order_relaxed);
    return;
  }
  takeDevice();
  int ox = 0;
  int oy = 0;
  channel_->GetOrigin(&ox, &oy);

  std::vector<orvella::HoldLayer> found;
  page->CollectAnimationLayers(&found, width_, height_);
  auto layers = std::make_shared<orvella::AnimationLayers>();
  std::vector<PlayedLayer> played;
  const RectI output{0, 0, width_, height_};
  for (orvella::HoldLayer& f : found) {
    if (!f.player || !f.player->Open()) continue;
    const MediaInfo& info = *f.player->Info();
    const RectI visible = orvella::intersect(f.rect, output);
    if (visible.isEmpty() || info.frameCount < 1 || !sensibleLayer(f.rect, width_, height_)) continue;
    auto layer = std::make_unique<AnimationLayer>();
    if (!layer->queue.Init(f.player->FrameBytes(), kQueueFrames)) continue;
    layer->frameCount = info.frameCount;
    layer->player = std::move(f.player);
    PlayedLayer& p = played.emplace_back();
    p.layer = layer.get();
    p.rect = f.rect;
    p.visible = visible;
    p.frameWidth = info.width;
    p.frameHeight = info.height;
    p.repeats = f.repeatCount;
    p.last.assign(static_cast<size_t>(f.rect.width()) * f.rect.height(), 0);
    layers->layers.push_back(std::move(layer));
  }
  if (played.empty()) {
    holding.store(0, std::memory_order_relaxed);
    return;
  }

  std::vector<uint32_t> composition(static_cast<size_t>(width_) * height_);
  auto startFrame = [&] { std::memcpy(composition.data(), bufferA_, composition.size() * sizeof(uint32_t)); };
  auto show = [&] {
    waitSync();
    channel_->CopyRect(ox, oy, width_, 0, 0, width_, height_, composition.data());
  };

  shared_->animationLayers = layers;
  for (int round = 0; round < kQueueFrames; ++round) {
    for (size_t i = 0; i < played.size(); ++i) StepAnimation(static_cast<int>(i));
  }
  StartThread(orvella::kThreadAnimation);
  if (device_) device_->SetFullFrame(1);

  // Fade in over the first frame of each layer (looked at, not taken).
  for (int level = 0; level < 255; level += kFadeStep) {
    startFrame();
    for (PlayedLayer& p : played) {
      const auto* frame = static_cast<const uint32_t*>(p.layer->queue.PeekRead());
      if (!frame) continue;
      if (!p.hasLast) p.take(frame);
      p.blend(composition.data(), width_, height_, level);
    }
    show();
  }

  bool anyActive = true;
  while (holding.load(std::memory_order_relaxed) && anyActive) {
    startFrame();
    anyActive = false;
    for (PlayedLayer& p : played) {
      if (p.active) {
        // An empty queue (decoding fell behind) shows the last frame again.
        if (const auto* frame = static_cast<const uint32_t*>(p.layer->queue.PopRead())) {
          p.take(frame);
          p.playIndex = (p.playIndex + 1) % p.layer->frameCount;
          if (p.playIndex == 0 && mode == 0 && --p.repeats < 0) {
            p.active = false;
            p.layer->active.store(0, std::memory_order_relaxed);
          }
        }
        if (p.hasLast) p.blend(composition.data(), width_, height_, 255);
      } else if (p.opacity > 0) {
        p.opacity = std::max(0, p.opacity - kFadeStep);
        p.blend(composition.data(), width_, height_, p.opacity);
      }
      anyActive = anyActive || p.active;
    }
    wakeThread(orvella::kThreadAnimation);
    show();
  }

  // Fade out whatever is still drawn; the page stays on air.
  for (int level = 255; level >= 0; level -= kFadeStep) {
    startFrame();
    bool drawn = false;
    for (PlayedLayer& p : played) {
      if (!p.hasLast || p.opacity <= 0) continue;
      p.opacity = std::max(0, p.opacity - kFadeStep);
      p.blend(composition.data(), width_, height_, p.opacity);
      drawn = true;
    }
    if (drawn) show();
  }

  if (device_) device_->SetFullFrame(0);
  StopThread(orvella::kThreadAnimation);
  shared_->animationLayers.reset();
  holding.store(0, std::memory_order_relaxed);
}
