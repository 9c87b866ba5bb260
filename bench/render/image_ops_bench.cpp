// Buffer operations on a 1920x1080 frame, hot: the straight "over" blend of a title onto the
// canvas (per output frame) against Qt's premultiplied source-over on the same sizes (a
// different formula, used only as a speed reference), the soft-edge blur, and the two resize
// modes that page thumbnails and pictures use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include <QImage>
#include <QPainter>

#include "pixel/pixel.h"
#include "render/image_ops.h"
#include "render/pixel_buffer.h"

namespace orvella {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void useBestVariant() { SelectCpuVariant(); }

// A title-like source: runs of clear pixels, opaque glyph bodies and soft edges.
std::vector<uint32_t> titleFrame(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> p(static_cast<size_t>(kWidth) * kHeight);
  size_t i = 0;
  while (i < p.size()) {
    const uint32_t kind = rng() % 8;
    const size_t run = std::min<size_t>(kind < 4 ? 16 + rng() % 200 : 2 + rng() % 30, p.size() - i);
    for (size_t j = 0; j < run; ++j, ++i) {
      const uint32_t alpha = kind < 4 ? 0 : kind < 6 ? 255 : rng() & 0xff;
      p[i] = alpha << 24 | (rng() & 0x00ffffff);
    }
  }
  return p;
}

std::vector<uint32_t> opaqueCanvas() {
  return std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0xff204060);
}

void setPixels(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
}

// Opacity 255 is the plain blend; the fades use BlendImageRectAlpha.
constexpr int kFadeOpacity = 120;

void blendOurs(benchmark::State& state, int opacity) {
  const std::vector<uint32_t> src = titleFrame(1);
  std::vector<uint32_t> dst = opaqueCanvas();
  for (auto _ : state) {
    if (opacity == 255) {
      BlendImageRect(dst.data(), kWidth, kHeight, 0, 0, kWidth, kHeight, src.data(), kWidth,
                     kHeight, 0, 0, kWidth, kHeight);
    } else {
      BlendImageRectAlpha(dst.data(), kWidth, kHeight, 0, 0, kWidth, kHeight, src.data(), kWidth,
                          kHeight, 0, 0, kWidth, kHeight, opacity);
    }
    benchmark::ClobberMemory();
  }
  setPixels(state);
}

void blendQt(benchmark::State& state, int opacity) {
  std::vector<uint32_t> src = titleFrame(1);
  for (uint32_t& v : src) v = qPremultiply(v);
  std::vector<uint32_t> dst = opaqueCanvas();
  const QImage source = wrapReadOnlyPixels(src.data(), kWidth, kHeight, AlphaKind::kPremultiplied);
  QImage target = wrapPixels(dst.data(), kWidth, kHeight, AlphaKind::kPremultiplied);
  QPainter painter(&target);
  painter.setOpacity(opacity / 255.0);
  for (auto _ : state) {
    painter.drawImage(QPoint(0, 0), source);
    benchmark::ClobberMemory();
  }
  setPixels(state);
}

void BM_blendOurs(benchmark::State& state) { blendOurs(state, 255); }
void BM_blendQt(benchmark::State& state) { blendQt(state, 255); }
void BM_blendAlphaOurs(benchmark::State& state) { blendOurs(state, kFadeOpacity); }
void BM_blendAlphaQt(benchmark::State& state) { blendQt(state, kFadeOpacity); }

// Radius 10: the blurred region is the frame, inside a rectangle 2r larger on every side.
void BM_blurOurs(benchmark::State& state) {
  useBestVariant();
  constexpr int r = 10, w = kWidth + 4 * r, h = kHeight + 4 * r;
  std::vector<uint32_t> buffer(static_cast<size_t>(w) * h);
  std::mt19937 rng(2);
  for (uint32_t& v : buffer) v = rng();
  for (auto _ : state) {
    if (!BlurImage(buffer.data(), RectI{0, 0, w, h}, w, h, r))
      state.SkipWithError("blur failed");
    benchmark::ClobberMemory();
  }
  setPixels(state);
}

// The page thumbnail: the frame down to 300 x 170.
void resizeToThumbnail(benchmark::State& state, int mode) {
  useBestVariant();
  const std::vector<uint32_t> src = titleFrame(3);
  std::vector<uint32_t> dst(300 * 170);
  for (auto _ : state) {
    if (!ResizeImage(dst.data(), RectI{0, 0, 300, 170}, src.data(),
                     RectI{0, 0, kWidth, kHeight}, mode)) {
      state.SkipWithError("resize failed");
    }
    benchmark::ClobberMemory();
  }
  setPixels(state);
}

void BM_thumbnailHighQuality(benchmark::State& state) {
  resizeToThumbnail(state, kResizeHighQuality);
}
void BM_thumbnailLinear(benchmark::State& state) { resizeToThumbnail(state, kResizeLinear); }

BENCHMARK(BM_blendOurs)->Name("blend_rect_1080/ours")->UseRealTime();
BENCHMARK(BM_blendQt)->Name("blend_rect_1080/qt")->UseRealTime();
BENCHMARK(BM_blendAlphaOurs)->Name("blend_rect_alpha_1080/ours")->UseRealTime();
BENCHMARK(BM_blendAlphaQt)->Name("blend_rect_alpha_1080/qt")->UseRealTime();
BENCHMARK(BM_blurOurs)->Name("blur_r10_1080/ours")->UseRealTime();
BENCHMARK(BM_thumbnailHighQuality)->Name("thumbnail_hq_1080/ours")->UseRealTime();
BENCHMARK(BM_thumbnailLinear)->Name("thumbnail_linear_1080/ours")->UseRealTime();

}  // namespace
}  // namespace orvella
