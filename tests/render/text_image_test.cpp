/*
 * Renders short texts through RenderTextImage and checks the pixels, places and shared buffers
 * that come back. The fixture's setText measures and lays out characters into chars and positions;
 * render then hands both, with effect settings and a layer set, to the renderer. That fills a
 * CFESArray with one record per character and, when an output is given, one composite whose x and
 * y place it on the page. setText has to run before render and stemOf. Rendered records stay in a
 * cache between calls, so a test that changes settings or layers takes a new cache unless reuse is
 * what it checks.
 */
#include "render/text_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <thread>
#include <vector>

#include "render/render_math.h"
#include "platform/render_pool.h"
#include "render/text_composition.h"
#include "tests/render/title_test_util.h"
#include "tests/support/test_fonts.h"

namespace orvella {
namespace {

using test::OwnedImage;

constexpr uint32_t kWhite = 0xffffffff;

// The tests read chars and positions as parallel arrays, so both are rebuilt together by setText.
// Changing a character afterwards leaves its old position in place.
class TextImage : public ::testing::Test {
 protected:
  void SetUp() override { test::pinTestFonts(); }

  // The characters measured and laid out from (20, 60), each with its own colour.
  void setText(std::u16string_view text, const QString& face, int pointSize,
               std::vector<uint32_t> colors = {}) {
    // Starting from an empty vector lets a test call setText again without keeping characters of
    // the previous text.
    chars.clear();
    for (size_t i = 0; i < text.size(); ++i) {
      stCharAttr ch = blankCharAttr();
      ch.code = text[i];
      EXPECT_TRUE(setFaceName(ch.font.desc, face));
      ch.font.desc.charset = face == test::kTestHangul ? 129 : 0;
      ch.font.desc.pointSize = pointSize;
      // A colour list shorter than the text leaves the remaining characters white: three colours
      // for eight characters colour the first three.
      ch.color = i < colors.size() ? colors[i] : kWhite;
      // Measuring has to come before the layout below, which places characters by the box, origin
      // and advance stored here.
      GetCharMetrics(&ch, true);
      chars.push_back(ch);
    }
    std::vector<TextLine> lines;
    RectI bounds;
    LayoutTextLines(&positions, &lines, 20, 60, &bounds, chars, 1, 1);
  }

  // With a null out the renderer still fills the cache but makes no composite, which suits tests
  // that look at the records alone.
  bool render(CFESArray* cache, const stTextParams& params, const stLayerSet& layers, int angle,
              OwnedImage* out) {
    return RenderTextImage(chars, cache, positions, &params, &layers, 1, 1, angle,
                           out ? &out->image : nullptr);
  }

  // The composite's pixel at a page point.
  static uint32_t at(const OwnedImage& image, int x, int y) {
    // The image covers just the text's own rectangle, so a page point is moved by the image's page
    // position: for an image at x 12, page x 20 is column 8.
    return image.at(x - image.image.x, y - image.image.y);
  }
  // The middle of character i's stem ("I" is one bar) on the page.
  QPoint stemOf(int i) const {
    const stCharAttr& ch = chars[i];
    // A position is the top left corner of the character's ink box, not the pen point, so adding
    // half the box gives the middle of the ink.
    return {static_cast<int>(positions[i].x()) + ch.boxWidth / 2,
            static_cast<int>(positions[i].y()) + ch.boxHeight / 2};
  }

  // After setText, positions holds one entry more than chars: the last is the caret behind the
  // text.
  std::vector<stCharAttr> chars;
  std::vector<QPointF> positions;
  // Layer 0 is the fill, 1 the edge, 2 the outline and 3 the shadow. The four colours differ, so a
  // pixel tells which layer is on top. The fill's white gives way to each character's own colour.
  const stLayerSet solid = test::solidLayers(kWhite, 0xff0000ff, 0xff00ff00, 0xffff0000);
};

// A layer no effect asks for keeps a null buffer in the record, so code that reads layers has to
// test each pointer. The fill is present for both letters, and the space has no fill either.
TEST_F(TextImage, OnlyTheLayersInUseAreRendered) {
  setText(u"A B", test::kTestSans, 36);
  CFESArray cache;
  OwnedImage out;
  ASSERT_TRUE(render(&cache, test::effects({}), solid, 0, &out));
  ASSERT_EQ(cache.GetSize(), 3);
  // Index 1 is the space, which is checked apart from the letters.
  for (int i : {0, 2}) {
    const stFES& r = cache.GetAt(i);
    EXPECT_NE(r.layers[0], nullptr) << i;
    EXPECT_EQ(r.layers[1], nullptr) << i;
    EXPECT_EQ(r.layers[2], nullptr) << i;
    EXPECT_EQ(r.layers[3], nullptr) << i;
  }
  EXPECT_EQ(cache.GetAt(1).layers[0], nullptr) << "a space has no image";

  // A new cache is needed here: the records in the first one already have their fill and would be
  // kept as they are, without the layers that the new settings ask for.
  CFESArray full;
  ASSERT_TRUE(render(&full,
                     test::effects({{stTextParams::kEdgeSize, 1},
                                    {stTextParams::kOutlineSize, 1},
                                    {stTextParams::kShadowOffsetX, 3}}),
                     solid, 0, nullptr));
  for (int k = 0; k < 4; ++k) EXPECT_NE(full.GetAt(0).layers[k], nullptr) << k;
}

// Equal characters share one set of images when every layer is solid; a gradient fill gives each
// its own, and freeing a sharer leaves the other's images intact (ASan).
TEST_F(TextImage, EqualSolidCharactersShareTheirImages) {
  setText(u"AxA", test::kTestSans, 36);
  CFESArray cache;
  ASSERT_TRUE(render(&cache, test::effects({{stTextParams::kEdgeSize, 1}}), solid, 0, nullptr));
  // These are copies of the records, taken before anything is freed. Comparing their pointers
  // shows whether two characters use the same buffer, not merely equal pixels.
  const stFES first = cache.GetAt(0);
  const stFES third = cache.GetAt(2);
  EXPECT_EQ(third.layers[0], first.layers[0]);
  EXPECT_EQ(third.layers[1], first.layers[1]);
  // Sharing covers the pixels alone; each record keeps its own place on the page.
  EXPECT_GT(third.x, first.x);
  EXPECT_EQ(third.width, first.width);
  // The record freed is the one whose character came first, so the buffers must live on for the
  // later record that still uses them.
  cache.FreeAt(0);
  int ink = 0;
  // Reading every pixel touches the whole buffer, so AddressSanitizer reports it if the call above
  // released the memory.
  for (int i = 0; i < third.width * third.height; ++i) ink += third.layers[0][i] != 0;
  EXPECT_GT(ink, 0);

  stLayerSet gradient = solid;
  gradient.layers[0] = test::gradientLayer(0, 90, {{0, 0xffff0000}, {1, 0xff0000ff}});
  CFESArray own;
  ASSERT_TRUE(render(&own, test::effects({}), gradient, 0, nullptr));
  EXPECT_NE(own.GetAt(2).layers[0], own.GetAt(0).layers[0]);

  // An entry is the 1-based index of the first equal character, and 0 means there is none. In
  // "AxA" the third character equals the one at index 0, so its entry is 1.
  std::vector<int32_t> shared;
  FindSharedGlyphs(chars, &solid, &shared);
  EXPECT_EQ(shared, (std::vector<int32_t>{0, 0, 1}));
  chars[2].color = 0xff123456;
  FindSharedGlyphs(chars, &solid, &shared);
  EXPECT_EQ(shared, (std::vector<int32_t>{0, 0, 0})) << "another colour";
}

TEST_F(TextImage, SolidFillsPaintEachCharacterInItsOwnColour) {
  // Neither colour is the fill layer's white, so a render that used the layer's colour instead of
  // the character's would fail both pixel checks.
  setText(u"II", test::kTestSans, 48, {0xffff0000, 0xff0000ff});
  CFESArray cache;
  OwnedImage out;
  ASSERT_TRUE(render(&cache, test::effects({}), solid, 0, &out));
  EXPECT_EQ(at(out, stemOf(0).x(), stemOf(0).y()), 0xffff0000u);
  EXPECT_EQ(at(out, stemOf(1).x(), stemOf(1).y()), 0xff0000ffu);
  EXPECT_EQ(solid.layers[0].color, kWhite) << "the caller's layers stay as they were";
}

// Each character's shadow reaches the character before it; the composition draws every shadow
// before any fill, so no fill is covered by a neighbour's shadow.
TEST_F(TextImage, EveryShadowLiesUnderEveryFill) {
  setText(u"II", test::kTestSans, 48);
  // The step is the distance between the two stems, rounded because shadow offsets are whole
  // pixels. Shifting the shadows left by it puts the second character's shadow on the first
  // character's stem.
  const int step = RoundToInt(static_cast<float>(positions[1].x() - positions[0].x()));
  CFESArray cache;
  OwnedImage out;
  ASSERT_TRUE(render(&cache, test::effects({{stTextParams::kShadowOffsetX, -step}}), solid, 0, &out));
  const QPoint stem = stemOf(0);
  // If each character were drawn completely before the next, the second one's red shadow would
  // cover this stem. White shows that the fills come after the shadows.
  EXPECT_EQ(at(out, stem.x(), stem.y()), kWhite);
  // This pixel proves that shadows were drawn at all; without it the check above would also pass
  // on an image with no shadow.
  EXPECT_EQ(at(out, stem.x() - step, stem.y()), 0xffff0000u) << "the first character's shadow";
}

TEST_F(TextImage, AFullTurnIsNoTurnAndAQuarterTurnKeepsTheCentre) {
  setText(u"Ab", test::kTestSans, 36);
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 2}});
  CFESArray cache;
  OwnedImage flat, full, quarter;
  // The three renders use one cache, so the second and third find the first one's records already
  // in it and differ from it by the angle alone.
  ASSERT_TRUE(render(&cache, params, solid, 0, &flat));
  ASSERT_TRUE(render(&cache, params, solid, 360, &full));
  ASSERT_TRUE(render(&cache, params, solid, 90, &quarter));
  const stImage& a = flat.image;
  const stImage& b = full.image;
  // The sizes are asserted first because the pixel vectors below are built from them.
  ASSERT_EQ(std::tie(a.x, a.y, a.width, a.height), std::tie(b.x, b.y, b.width, b.height));
  EXPECT_EQ(std::vector<uint32_t>(a.pixels, a.pixels + a.width * a.height),
            std::vector<uint32_t>(b.pixels, b.pixels + b.width * b.height));

  const stImage& q = quarter.image;
  // A quarter turn swaps width and height. The tolerances leave room for rounding the turned
  // corners to whole pixels, and the centre gets more because both its position and its size are
  // rounded.
  EXPECT_NEAR(q.width, a.height, 1);
  EXPECT_NEAR(q.height, a.width, 1);
  EXPECT_NEAR(q.x + q.width / 2.0, a.x + a.width / 2.0, 1.5);
  EXPECT_NEAR(q.y + q.height / 2.0, a.y + a.height / 2.0, 1.5);
}

// A text without ink is a success, not a failure: the call returns true with null pixels and a
// size of 0 by 0, even though a shadow is set. Callers must test the pointer before they read the
// image.
TEST_F(TextImage, ASpaceAloneGivesAnEmptyImage) {
  setText(u" ", test::kTestSans, 36);
  CFESArray cache;
  OwnedImage out;
  out.image.pixels = allocImagePixels(1, 1);  // replaced, not leaked: the caller freed it first
  // The old pointer value stays in out, so the null expected below has to be written by the render
  // itself.
  freeImagePixels(out.image.pixels);
  ASSERT_TRUE(render(&cache, test::effects({{stTextParams::kShadowOffsetX, 4}}), solid, 0, &out));
  EXPECT_EQ(out.image.pixels, nullptr);
  EXPECT_EQ(out.image.width, 0);
  EXPECT_EQ(out.image.height, 0);
  EXPECT_EQ(cache.GetAt(0).layers[0], nullptr);
}

// Only characters whose records were freed are rendered again.
TEST_F(TextImage, TheCacheKeepsWhatIsRendered) {
  setText(u"Abc", test::kTestSans, 36);
  CFESArray cache;
  const stTextParams params = test::effects({{stTextParams::kOutlineSize, 1}});
  ASSERT_TRUE(render(&cache, params, solid, 0, nullptr));
  // The copies keep the old buffer addresses. Equal addresses after the second call mean that
  // those records were left alone rather than rendered again to the same pixels.
  const stFES before[3] = {cache.GetAt(0), cache.GetAt(1), cache.GetAt(2)};
  cache.FreeAt(1);
  ASSERT_TRUE(render(&cache, params, solid, 0, nullptr));
  EXPECT_EQ(cache.GetAt(0).layers[0], before[0].layers[0]);
  EXPECT_EQ(cache.GetAt(2).layers[2], before[2].layers[2]);
  ASSERT_NE(cache.GetAt(1).layers[0], nullptr);
  // The record rendered again lands at its former x, since neither the text nor its positions
  // changed.
  EXPECT_EQ(cache.GetAt(1).x, before[1].x);
}

// Texts render on several threads at once, each with its own cache, exactly as on one.
TEST_F(TextImage, ThreadsRenderAtOnce) {
  setText(u"\uac00\ub098 Ag", test::kTestHangul, 36);
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 2},
                                             {stTextParams::kOutlineSize, 2},
                                             {stTextParams::kEdgeSoftness, 1},
                                             {stTextParams::kShadowOffsetX, 4},
                                             {stTextParams::kShadowOffsetY, 4},
                                             {stTextParams::kShadowSoftness, 2}});
  CFESArray cache;
  OwnedImage reference;
  // The reference is rendered on this thread before the others start. The angle of 15 brings the
  // turning of the composite into the comparison too.
  ASSERT_TRUE(render(&cache, params, solid, 15, &reference));
  const std::vector<uint32_t> want(reference.image.pixels,
                                   reference.image.pixels + reference.image.width * reference.image.height);
  // The vector gets its full size before any thread starts, so it does not reallocate while
  // threads hold references to its elements. Each thread writes to its own element and needs no
  // lock.
  std::vector<std::vector<uint32_t>> got(4);
  std::vector<std::thread> threads;
  for (auto& pixels : got) {
    // The capture refers to the element of got, not to the loop variable, so it stays valid after
    // the iteration ends. The threads share chars, positions, params and solid, which nothing
    // changes until they are joined.
    threads.emplace_back([&] {
      for (int round = 0; round < 3; ++round) {
        CFESArray own;
        OwnedImage out;
        if (!render(&own, params, solid, 15, &out) || !out.image.pixels) return;
        pixels.assign(out.image.pixels, out.image.pixels + out.image.width * out.image.height);
      }
    });
  }
  // The results may be read only after every thread has been joined.
  for (std::thread& t : threads) t.join();
  for (const auto& pixels : got) EXPECT_TRUE(pixels == want);
}

// On a pool the characters give the bytes of the one-thread render: a fresh text with equal
// characters (shared images), a gradient fill (none shared), and a cache with records freed and
// one kept from another size.
TEST_F(TextImage, ThePoolRendersTheBytesOfOneThread) {
  setText(u"\uac00\ub098\uac00 Agg\uac00", test::kTestHangul, 40);
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 2},
                                             {stTextParams::kOutlineSize, 3},
                                             {stTextParams::kEdgeSoftness, 1},
                                             {stTextParams::kShadowOffsetX, 5},
                                             {stTextParams::kShadowOffsetY, 4},
                                             {stTextParams::kShadowSoftness, 3}});
  stLayerSet gradient = solid;
  gradient.layers[0] = test::gradientLayer(0, 90, {{0, 0xffff0000}, {1, 0xff0000ff}});
  RenderPool pool(4);
  const auto pixelsOf = [](const OwnedImage& image) {
    return std::vector<uint32_t>(image.image.pixels,
                                 image.image.pixels + image.image.width * image.image.height);
  };
  // Which records hold the same buffers as an earlier one.
  const auto sharing = [&](const CFESArray& cache) {
    std::vector<int> sharer(chars.size(), -1);
    for (int i = 0; i < cache.GetSize(); ++i) {
      // The test for a non-null fill keeps the space from counting as a sharer of another empty
      // record. The loop runs on after a match, so the nearest earlier sharer is kept: with solid
      // layers, 가나가 Agg가 gives -1, -1, 0, -1, -1, -1, 5, 2.
      for (int j = 0; j < i && cache.GetAt(i).layers[0]; ++j) {
        if (cache.GetAt(j).layers[0] == cache.GetAt(i).layers[0]) sharer[static_cast<size_t>(i)] = j;
      }
    }
    return sharer;
  };
  const stLayerSet* const sets[] = {&solid, &gradient};
  for (const stLayerSet* layers : sets) {
    // Each layer set gets new caches, because records kept from the solid round would hide the
    // gradient one.
    CFESArray one, many;
    OwnedImage alone, pooled;
    ASSERT_TRUE(RenderTextImage(chars, &one, positions, &params, layers, 1, 1, 0, &alone.image));
    ASSERT_TRUE(RenderTextImage(chars, &many, positions, &params, layers, 1, 1, 0, &pooled.image, &pool));
    EXPECT_EQ(std::tie(pooled.image.x, pooled.image.y, pooled.image.width, pooled.image.height),
              std::tie(alone.image.x, alone.image.y, alone.image.width, alone.image.height));
    EXPECT_TRUE(pixelsOf(pooled) == pixelsOf(alone));
    // Equal pixels alone would not show that the pool shares buffers as one thread does, so the
    // sharing pattern is compared as well.
    EXPECT_EQ(sharing(many), sharing(one));
  }

  // Records freed, and the first kept from a render at another scale.
  CFESArray one, many;
  std::vector<QPointF> scaled;
  std::vector<TextLine> lines;
  RectI bounds;
  LayoutTextLines(&scaled, &lines, 20, 60, &bounds, chars, 1.5f, 1.5f);
  // Both caches are prepared in the same way, without the pool, so a later difference can come
  // only from the second render.
  for (CFESArray* cache : {&one, &many}) {
    ASSERT_TRUE(RenderTextImage(chars, cache, scaled, &params, &solid, 1.5f, 1.5f, 0, nullptr));
    // Record 0 stays, with images made at 1.5 times the size. Characters 2 and 7 equal character
    // 0, so the renders below meet a kept record of another size among characters that could
    // share.
    for (int i = 1; i < cache->GetSize(); ++i) cache->FreeAt(i);
  }
  OwnedImage alone, pooled;
  ASSERT_TRUE(RenderTextImage(chars, &one, positions, &params, &solid, 1, 1, 0, &alone.image));
  ASSERT_TRUE(RenderTextImage(chars, &many, positions, &params, &solid, 1, 1, 0, &pooled.image, &pool));
  EXPECT_TRUE(pixelsOf(pooled) == pixelsOf(alone));
  EXPECT_EQ(sharing(many), sharing(one));
}

// The editor's composition of the cache is the text image itself, pixel for pixel.
TEST_F(TextImage, TheEditorCompositionIsTheTextImage) {
  // The third character, the edge and the shadow are translucent, so drawing in another order
  // would change the blended pixels. The space and the line end add characters between the visible
  // ones, and the shadow's -9 reaches back over the character before.
  setText(u"AVA g\rWy", test::kTestSans, 40, {kWhite, 0xff20c0ff, 0x80402010});
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 3},
                                             {stTextParams::kOutlineSize, 2},
                                             {stTextParams::kShadowOffsetX, -9},
                                             {stTextParams::kShadowOffsetY, 4},
                                             {stTextParams::kShadowSoftness, 3}});
  const stLayerSet layers = test::solidLayers(kWhite, 0xc00000ff, 0xff00ff00, 0x90ff0000);
  CFESArray cache;
  OwnedImage image;
  ASSERT_TRUE(render(&cache, params, layers, 0, &image));
  ASSERT_NE(image.image.pixels, nullptr);
  TextComposition composition;
  // The rectangle passed is far larger than the text, so nothing is cut off and the two results
  // can be compared whole.
  ASSERT_TRUE(composition.update(chars, cache, RectI{-5000, -5000, 5000, 5000}));
  const stImage& want = image.image;
  // The composition gives left, top, right and bottom, while the image stores a corner and a size.
  ASSERT_EQ(composition.rect(), (RectI{want.x, want.y, want.x + want.width, want.y + want.height}));
  const size_t n = static_cast<size_t>(want.width) * want.height;
  // Both buffers hold their rows without gaps, so one run of width x height pixels covers the
  // image.
  EXPECT_TRUE(std::equal(want.pixels, want.pixels + n, composition.pixels()));
}

TEST_F(TextImage, OneCharacterByItself) {
  setText(u"I", test::kTestSans, 48, {0xff00ff00});
  const stTextParams params = test::effects({{stTextParams::kEdgeSize, 2}, {stTextParams::kShadowOffsetX, 5}});
  const float x = static_cast<float>(positions[0].x()), y = static_cast<float>(positions[0].y());
  stImage box{};
  // GetCharImageBox works out the place and size without rendering. The test requires
  // RenderCharImage to return the same box for the same point, settings and scale.
  GetCharImageBox(x, y, &box, &chars[0], &params, 1, 1);

  QImage page(200, 200, QImage::Format_ARGB32_Premultiplied);
  // QImage leaves a new image's pixels uninitialised, so the page is cleared before anything is
  // drawn on it.
  page.fill(0);
  QPainter painter(&page);
  OwnedImage out;
  ASSERT_TRUE(RenderCharImage(&out.image, &chars[0], &params, &solid, x, y, 1, 1, &painter));
  // Painting has to be finished before the page's pixels are read.
  painter.end();
  EXPECT_EQ(std::tie(out.image.x, out.image.y, out.image.width, out.image.height),
            std::tie(box.x, box.y, box.width, box.height));
  const QPoint stem = stemOf(0);
  EXPECT_EQ(at(out, stem.x(), stem.y()), 0xff00ff00u) << "its own colour";
  EXPECT_EQ(page.pixel(stem), 0xff00ff00u) << "drawn at its place";
  // Half the box and one more pixel from the middle lands one or two columns past the ink,
  // depending on whether the width is odd. An edge setting of 2 is 3 pixels wide, so the point
  // lies inside the edge.
  EXPECT_EQ(page.pixel(stem.x() + chars[0].boxWidth / 2 + 1, stem.y()), 0xff0000ffu) << "the edge";
}

// Compares a whole line with a stored picture, with all four layers, a gradient fill, both
// softnesses and a translucent shadow in use at once. A change to any of these in the renderer can
// show up here.
TEST_F(TextImage, GoldenHangulLine) {
  setText(u"\uac00\ud55c", test::kTestHangul, 30);
  stLayerSet layers = test::solidLayers(kWhite, 0xff1030a0, 0xff000000, 0xa0000000);
  layers.layers[0] = test::gradientLayer(0, 90, {{0, 0xffffffff}, {1, 0xffffc040}});
  CFESArray cache;
  OwnedImage out;
  ASSERT_TRUE(render(&cache,
                     test::effects({{stTextParams::kEdgeSize, 1},
                                    {stTextParams::kOutlineSize, 2},
                                    {stTextParams::kEdgeSoftness, 1},
                                    {stTextParams::kShadowOffsetX, 4},
                                    {stTextParams::kShadowOffsetY, 3},
                                    {stTextParams::kShadowSoftness, 2}}),
                     layers, 0, &out));
  test::expectMatchesGolden(out.qimage(), "text_hangul_line");
}

}  // namespace
}  // namespace orvella
