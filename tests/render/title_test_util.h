// Helpers of the layer, pass, text and shape image tests: images handed over by the renderers,
// layer sets and effect settings, and small golden images compared with a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include <QImage>
#include <QString>

#include "records/attribute_records.h"
#include "render/pixel_buffer.h"

namespace orvella::test {

inline int channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xff); }
inline int alphaOf(uint32_t p) { return channel(p, 24); }

// The largest difference of one channel.
inline int channelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 0; shift < 32; shift += 8) d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
  return d;
}

// Owns an image a renderer handed over.
struct OwnedImage {
  OwnedImage() = default;
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;
  ~OwnedImage() { freeImagePixels(image.pixels); }
  uint32_t at(int x, int y) const { return image.pixels[static_cast<size_t>(y) * image.width + x]; }
  int alpha(int x, int y) const { return alphaOf(at(x, y)); }
  QImage qimage() const {
    return wrapReadOnlyPixels(image.pixels, image.width, image.height, AlphaKind::kPremultiplied).copy();
  }
  stImage image{};
};

inline stLayerSet solidLayers(uint32_t fill, uint32_t edge, uint32_t outline, uint32_t shadow) {
  stLayerSet set;
  const uint32_t colors[4] = {fill, edge, outline, shadow};
  for (stLayer& layer : set.layers) zeroFill(layer);
  for (int k = 0; k < 4; ++k) set.layers[k].color = colors[k];
  return set;
}

// A gradient layer of the kind (0 linear, 1 path) with its stops as (position, colour).
inline stLayer gradientLayer(int kind, int angle, std::initializer_list<std::pair<float, uint32_t>> stops) {
  stLayer layer;
  zeroFill(layer);
  layer.fillType = 1;
  layer.gradientKind = kind;
  layer.gradientAngle = static_cast<int16_t>(angle);
  int i = 0;
  for (const auto& [position, color] : stops) {
    layer.stopPositions[i] = position;
    layer.stopColors[i] = color;
    ++i;
  }
  layer.stopCount = static_cast<int16_t>(i);
  return layer;
}

inline stTextParams effects(std::initializer_list<std::pair<int, int32_t>> set) {
  stTextParams p;
  zeroFill(p);
  for (const auto& [k, v] : set) p.settings[k] = v;
  return p;
}

// Compares the image with tests/fixtures/render/<name>.png: at most 1 % of the pixels may differ
// by more than 2 in a channel, which Qt's antialiasing stays well within and a moved, missing or
// reordered layer does not. With ORVELLA_UPDATE_GOLDEN set the image is written instead.
inline void expectMatchesGolden(const QImage& got, const char* name) {
  const QString path =
      qEnvironmentVariable("ORVELLA_FIXTURES") + QStringLiteral("/render/%1.png").arg(QString::fromLatin1(name));
  const QImage image = got.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!qEnvironmentVariableIsEmpty("ORVELLA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    return;
  }
  const QImage want = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_FALSE(want.isNull()) << path.toStdString();
  ASSERT_EQ(image.size(), want.size()) << name;
  int64_t off = 0;
  for (int y = 0; y < want.height(); ++y) {
    const auto* a = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    const auto* b = reinterpret_cast<const uint32_t*>(want.constScanLine(y));
    for (int x = 0; x < want.width(); ++x) off += channelDistance(a[x], b[x]) > 2;
  }
  EXPECT_LE(off * 100, int64_t{want.width()} * want.height()) << name << ": " << off << " pixels differ";
}

}  // namespace orvella::test
