#include "render/text_composition.h"

#include <algorithm>
#include <cstring>

#include "render/direct_paint.h"
#include "render/pixel_buffer.h"

using orvella::RectI;

namespace {

constexpr uint32_t kSpace = 0x20;
constexpr uint32_t kReturn = 0x0D;

bool isDrawn(const stCharAttr& ch) {
  const uint32_t unit = static_cast<uint32_t>(ch.code) & 0xFFFF;
  return unit != kSpace && unit != kReturn && unit != 0;
}

constexpr int kLayerOrder[4] = {stLayerSet::kShadow, stLayerSet::kOutline, stLayerSet::kEdge,
                                stLayerSet::kFill};

}  // namespace

TextComposition::~TextComposition() { clear(); }

void TextComposition::clear() {
  orvella::freeImagePixels(pixels_);
  pixels_ = nullptr;
  rect_ = {};
  placed_.clear();
}

bool TextComposition::update(std::span<const stCharAttr> chars, const CFESArray& cache,
                             const RectI& bound) {
  recomposed_ = {};
  next_.clear();
  RectI all;
  const size_t n = std::min(chars.size(), static_cast<size_t>(std::max(cache.GetSize(), 0)));
  for (size_t i = 0; i < n; ++i) {
    const int index = static_cast<int>(i);
    const stFES& r = cache.GetAt(index);
    Placed p{{r.x, r.y, orvella::saturateToInt32(int64_t{r.x} + r.width),
              orvella::saturateToInt32(int64_t{r.y} + r.height)},
             cache.StampAt(index),
             {r.layers[0], r.layers[1], r.layers[2], r.layers[3]}};
    // Characters outside the bound are left out of the comparison too: one that enters it lies
    // in the part of the image that is new or changed anyway.
    if (!isDrawn(chars[i]) || p.stamp == 0 || !orvella::intersects(p.rect, bound)) continue;
    all = orvella::unite(all, p.rect);
    next_.push_back(p);
  }
  const RectI target = orvella::intersect(all, bound);
  if (target.isEmpty()) {
    clear();
    return true;
  }

  // What changed lies between the longest run of equal characters at the start and at the end:
  // an edit moves the characters after it on its line, and none before it.
  const size_t oldCount = placed_.size(), newCount = next_.size();
  size_t head = 0;
  while (head < oldCount && head < newCount && placed_[head].sameAs(next_[head])) ++head;
  size_t tail = 0;
  while (tail < oldCount - head && tail < newCount - head &&
         placed_[oldCount - 1 - tail].sameAs(next_[newCount - 1 - tail])) {
    ++tail;
  }
  RectI changed;
  for (size_t i = head; i < oldCount - tail; ++i) changed = orvella::unite(changed, placed_[i].rect);
  for (size_t i = head; i < newCount - tail; ++i) changed = orvella::unite(changed, next_[i].rect);
  placed_.swap(next_);
  // Only the current characters' buffers are read from here on; the last update's may be gone.

  if (pixels_ && target == rect_) {
    recompose(orvella::intersect(changed, target));
    return true;
  }
  uint32_t* pixels = orvella::allocImagePixels(target.width(), target.height());
  if (!pixels) {
    clear();
    return false;
  }
  // The part of the old image that the new one still covers keeps its pixels; the rest is new.
  const RectI kept = pixels_ ? orvella::intersect(rect_, target) : RectI{};
  if (!kept.isEmpty()) {
    const int oldWidth = rect_.width(), newWidth = target.width();
    for (int y = kept.t; y < kept.b; ++y) {
      std::memcpy(pixels + int64_t{y - target.t} * newWidth + (kept.l - target.l),
                  pixels_ + int64_t{y - rect_.t} * oldWidth + (kept.l - rect_.l),
                  static_cast<size_t>(kept.width()) * 4);
    }
  }
  orvella::freeImagePixels(pixels_);
  pixels_ = pixels;
  rect_ = target;
  if (kept.isEmpty()) {
    recompose(target);
    return true;
  }
  recompose({target.l, target.t, target.r, kept.t});
  recompose({target.l, kept.b, target.r, target.b});
  recompose({target.l, kept.t, kept.l, kept.b});
  recompose({kept.r, kept.t, target.r, kept.b});
  recompose(orvella::intersect(changed, target));
  return true;
}

void TextComposition::recompose(const RectI& area) {
  if (area.isEmpty()) return;
  recomposed_ = orvella::unite(recomposed_, area);
  const int width = rect_.width();
  orvella::DirectTarget t;
  t.pixels = pixels_ + int64_t{area.t - rect_.t} * width + (area.l - rect_.l);
  t.width = area.width();
  t.height = area.height();
  t.stride = width;
  for (int y = 0; y < t.height; ++y) {
    std::memset(t.pixels + int64_t{y} * t.stride, 0, static_cast<size_t>(t.width) * 4);
  }
  // Every shadow first, every fill last, so no character's shadow covers another's fill.
  for (int layer : kLayerOrder) {
    for (const Placed& p : placed_) {
      if (!p.layers[layer] || !orvella::intersects(p.rect, area)) continue;
      orvella::blendOverDirect(t, p.layers[layer], p.rect.l - area.l, p.rect.t - area.t,
                               p.rect.width(), p.rect.height());
    }
  }
}
