#include "render/text_composition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "render/pixel_buffer.h"

namespace orvella {
namespace {

constexpr int kW = 30, kH = 20;  // every character's image
constexpr int kStep = 12;        // from one character to the next: neighbours overlap

// A layer whose pixels differ from place to place and from layer to layer, half transparent in
// parts, so a blend at a wrong offset or in a wrong order changes the result.
uint32_t* layerImage(int layer, int seed) {
  uint32_t* p = allocImagePixels(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t a = (x * 9 + y * 5 + seed * 31 + layer * 50) % 256;
      const uint32_t c = a * (layer + 1) / 4;  // premultiplied: no channel above alpha
      p[y * kW + x] = a << 24 | c << 16 | (a - c) << 8 | (a * seed % 7) * a / 7;
    }
  }
  return p;
}

// Characters with cached layers along a row; the layers in use vary by seed.
struct Scene {
  std::vector<stCharAttr> chars;
  CFESArray cache;
  int seeds = 0;

  stFES record(int x, int y) {
    const int seed = ++seeds;
    stFES r{x, y, kW, kH, {}};
    for (int layer = 0; layer < 4; ++layer) {
      if (layer == 0 || (seed + layer) % 3 != 0) r.layers[layer] = layerImage(layer, seed);
    }
    return r;
  }
  void insert(int i, char16_t code, int x, int y) {
    stCharAttr ch = blankCharAttr();
    ch.code = code;
    chars.insert(chars.begin() + i, ch);
    cache.InsertAt(i, code == u' ' || code == u'\r' ? stFES{x, y, 0, 0, {}} : record(x, y));
  }
  void remove(int i) {
    chars.erase(chars.begin() + i);
    cache.RemoveAt(i);
  }
};

// The characters composed by drawing every layer of every one on a painter, cut to the bound:
// what the composition must hold, whatever it reused.
std::vector<uint32_t> reference(const Scene& s, const RectI& rect) {
  QImage image(rect.width(), rect.height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(0);
  QPainter painter(&image);
  for (int layer : {stLayerSet::kShadow, stLayerSet::kOutline, stLayerSet::kEdge, stLayerSet::kFill}) {
    for (int i = 0; i < s.cache.GetSize(); ++i) {
      const stFES& r = s.cache.GetAt(i);
      const char16_t code = static_cast<char16_t>(s.chars[static_cast<size_t>(i)].code);
      if (code == u' ' || code == u'\r' || !r.layers[layer]) continue;
      DrawImageBuffer(r.layers[layer], &painter, r.x - rect.l, r.y - rect.t, r.x - rect.l + r.width,
                      r.y - rect.t + r.height, AlphaKind::kPremultiplied);
    }
  }
  painter.end();
  const auto* bits = reinterpret_cast<const uint32_t*>(image.constBits());
  return {bits, bits + static_cast<size_t>(rect.width()) * rect.height()};
}

RectI drawnUnion(const Scene& s) {
  RectI all;
  for (int i = 0; i < s.cache.GetSize(); ++i) {
    const stFES& r = s.cache.GetAt(i);
    if (r.layers[0]) all = unite(all, RectI{r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return all;
}

TEST(TextComposition, EveryEditMatchesAFullComposition) {
  Scene s;
  RectI bound{-1000, -1000, 1000, 1000};
  const struct {
    std::string name;
    std::function<void()> edit;
  } steps[] = {
      {"first draw",
       [&] {
         const char16_t text[] = u"ab c\rde";
         for (int i = 0; i < 7; ++i) s.insert(i, text[i], 10 + i * kStep, i < 5 ? 10 : 25);
       }},
      {"typed at the end", [&] { s.insert(7, u'f', 10 + 7 * kStep, 25); }},
      {"typed in the middle, the rest of the line moves on",
       [&] {
         s.insert(1, u'x', 10 + kStep, 10);
         for (int i = 2; i < 6; ++i) s.cache.OffsetAt(i, QPoint(kStep, 0));
       }},
      {"first character deleted", [&] { s.remove(0); }},
      {"one character's images replaced in place",
       [&] {
         const stFES old = s.cache.GetAt(1);  // "b"
         s.cache.FreeAt(1);
         s.cache.SetAt(1, s.record(old.x, old.y));  // its freed buffers' addresses may come back
       }},
      {"the whole text moved", [&] {
         for (int i = 0; i < s.cache.GetSize(); ++i) s.cache.OffsetAt(i, QPoint(-7, 3));
       }},
      {"the bound cuts the text", [&] { bound = {30, 18, 70, 40}; }},
      {"the bound scrolls down and right", [&] { bound = bound.translated(25, 6); }},
      {"the bound scrolls up and left", [&] { bound = bound.translated(-3, -5); }},
      {"nothing inside the bound", [&] { bound = {500, 500, 600, 600}; }},
      {"everything in bound again", [&] { bound = {-1000, -1000, 1000, 1000}; }},
      {"everything deleted", [&] {
         while (!s.chars.empty()) s.remove(0);
       }},
  };
  TextComposition composition;
  for (const auto& step : steps) {
    step.edit();
    ASSERT_TRUE(composition.update(s.chars, s.cache, bound)) << step.name;
    const RectI want = intersect(drawnUnion(s), bound);
    ASSERT_EQ(composition.rect(), want) << step.name;
    if (want.isEmpty()) {
      EXPECT_EQ(composition.pixels(), nullptr) << step.name;
      continue;
    }
    ASSERT_NE(composition.pixels(), nullptr) << step.name;
    const std::vector<uint32_t> got(composition.pixels(),
                                    composition.pixels() + static_cast<size_t>(want.width()) * want.height());
    EXPECT_TRUE(got == reference(s, want)) << step.name;
  }
}

TEST(TextComposition, ATypedCharacterComposesOnlyItsOwnPlace) {
  Scene s;
  for (int i = 0; i < 20; ++i) s.insert(i, u'a', i * kStep, 0);
  const RectI bound{0, 0, 1000, 1000};
  TextComposition composition;
  ASSERT_TRUE(composition.update(s.chars, s.cache, bound));
  EXPECT_EQ(composition.recomposed(), composition.rect());

  ASSERT_TRUE(composition.update(s.chars, s.cache, bound));
  EXPECT_TRUE(composition.recomposed().isEmpty()) << "an unchanged text reuses everything";

  // One more character over the others, inside the image: only its place is composed again,
  // when it comes and when it goes.
  const RectI place{5 * kStep + 3, 0, 5 * kStep + 3 + kW, kH};
  s.insert(20, u'b', place.l, place.t);
  ASSERT_TRUE(composition.update(s.chars, s.cache, bound));
  EXPECT_EQ(composition.recomposed(), place);
  s.remove(20);
  ASSERT_TRUE(composition.update(s.chars, s.cache, bound));
  EXPECT_EQ(composition.recomposed(), place);
}

}  // namespace
}  // namespace orvella
