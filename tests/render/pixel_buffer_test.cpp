/*
 * Checks the pixel memory that rendering works on, from raw buffers up to painting on a surface.
 * Buffers come from allocImagePixels and go back through freeImagePixels; since freed memory can
 * be handed out again, clearing is tested on used buffers too. The wrap functions lay a QImage
 * over such memory without copying it. CRenderSurface joins a buffer, an image and a painter, and
 * the draw functions paint through that painter, so the tests read the results straight from
 * pixels().
 */
#include "render/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace orvella {
namespace {

// Qt's premultiply and source-over round differently from plain integer maths by one step.
void expectNear(uint32_t got, uint32_t want, const char* what) {
  // EXPECT lets the loop go on, so each channel that is off gets its own message, with both whole
  // words in it.
  for (int shift = 0; shift < 32; shift += 8) {
    const int g = (got >> shift) & 0xff, w = (want >> shift) & 0xff;
    EXPECT_LE(std::abs(g - w), 1) << what << std::hex << ": got 0x" << got << ", want 0x" << want;
  }
}

TEST(PixelBufferTest, SwapRedBlueExchangesTheLowAndThirdBytes) {
  const struct {
    uint32_t in, out;
  } cases[] = {
      {0x11223344, 0x11443322}, {0xff0000ff, 0xffff0000}, {0x00ff00ff, 0x00ff00ff}, {0, 0}};
  // 0x11223344 becomes 0x11443322: 0x44 and 0x22 change places while 0x11 and 0x33 stay. The swap
  // undoes itself, so it is checked in both directions.
  for (const auto& c : cases) {
    EXPECT_EQ(SwapRedBlue(c.in), c.out) << std::hex << c.in;
    EXPECT_EQ(SwapRedBlue(c.out), c.in) << std::hex << c.out;
  }
}

TEST(PixelBufferTest, AllocationIsClearedAndCapped) {
  const struct {
    int w, h;
    bool ok;
  } cases[] = {{1, 1, true},       {3, 5, true},   {kMaxImageSide, 1, true},
               {0, 4, false},      {4, -1, false}, {kMaxImageSide + 1, 1, false},
               {1, 1 << 30, false}};
  // The last row asks for 1 << 30 pixels, which still fits an int but would take 4 GiB.
  for (const auto& c : cases) {
    uint32_t* p = allocImagePixels(c.w, c.h);
    EXPECT_EQ(p != nullptr, c.ok) << c.w << "x" << c.h;
    if (p) {
      for (int i = 0; i < c.w * c.h; ++i) ASSERT_EQ(p[i], 0u) << i;
    }
    // Refused sizes come here as well, so freeing null has to be accepted.
    freeImagePixels(p);
  }
}

// Large buffers freed are handed out again, on this thread or another; whatever they held, a
// new one is cleared, and a thread's kept buffers go when it ends (LeakSanitizer).
TEST(PixelBufferTest, BuffersHandedOutAgainAreCleared) {
  // 300 x 300 is 90000 pixels and 301 x 299 is 89999, so a buffer kept from one could nearly serve
  // the other; 150 x 300 is half of the first.
  const struct {
    int w, h;
  } sizes[] = {{3, 5}, {64, 64}, {300, 300}, {301, 299}, {1920, 1080}, {150, 300}};
  const auto dirtyThenFree = [](int w, int h) {
    uint32_t* p = allocImagePixels(w, h);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < w * h; ++i) p[i] = 0xdeadbeefu;
    freeImagePixels(p);
  };
  const auto expectCleared = [](int w, int h, const char* where) {
    uint32_t* p = allocImagePixels(w, h);
    ASSERT_NE(p, nullptr);
    // Counting gives one message for a buffer instead of one for each pixel.
    int dirty = 0;
    for (int i = 0; i < w * h; ++i) dirty += p[i] != 0;
    EXPECT_EQ(dirty, 0) << w << "x" << h << " " << where;
    freeImagePixels(p);
  };
  // All sizes are freed before the first is asked for again, so buffers that were kept are there
  // to be reused.
  for (const auto& s : sizes) dirtyThenFree(s.w, s.h);
  for (const auto& s : sizes) expectCleared(s.w, s.h, "same thread");
  // Made here, freed and made again on another thread, which keeps them until it ends.
  std::vector<uint32_t*> made;
  // All of these are held at once, so they are separate buffers, and each is filled so that a
  // missed clear would show.
  for (const auto& s : sizes) {
    made.push_back(allocImagePixels(s.w, s.h));
    for (int i = 0; i < s.w * s.h; ++i) made.back()[i] = 0x12345678u;
  }
  std::thread other([&] {
    for (uint32_t* p : made) freeImagePixels(p);
    for (const auto& s : sizes) expectCleared(s.w, s.h, "other thread");
    // Leaves a freed buffer behind just before the thread ends, so there is something to let go at
    // its exit.
    dirtyThenFree(400, 400);
  });
  // The thread uses made, sizes and the lambdas by reference, so it has to end before they go out
  // of scope.
  other.join();
}

// The image works on the caller's bytes: B, G, R, A in memory, read back as 0xAARRGGBB words.
TEST(PixelBufferTest, WrappedImageSharesTheCallersPixels) {
  std::vector<uint32_t> pixels(6, 0);
  QImage image = wrapPixels(pixels.data(), 3, 2, AlphaKind::kStraight);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  // 3 pixels of 4 bytes, with no padding between rows.
  EXPECT_EQ(image.bytesPerLine(), 12);
  image.setPixel(2, 1, qRgba(0x12, 0x34, 0x56, 0x78));
  // Checked after the write, because a QImage that did not work on the caller's memory would have
  // made its own copy by then. constBits() never detaches, unlike bits().
  EXPECT_EQ(image.constBits(), reinterpret_cast<const uchar*>(pixels.data()));
  // Pixel (2, 1) is word 1 * 3 + 2 = 5.
  EXPECT_EQ(pixels[5], 0x78123456u);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pixels[5]);
  EXPECT_EQ(bytes[0], 0x56);  // blue first
  EXPECT_EQ(bytes[3], 0x78);

  const QImage readOnly = wrapReadOnlyPixels(pixels.data(), 3, 2, AlphaKind::kPremultiplied);
  EXPECT_EQ(readOnly.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(readOnly.constBits(), reinterpret_cast<const uchar*>(pixels.data()));

  EXPECT_TRUE(wrapPixels(nullptr, 3, 2, AlphaKind::kStraight).isNull());
  EXPECT_TRUE(wrapPixels(pixels.data(), 0, 2, AlphaKind::kStraight).isNull());
}

TEST(PixelBufferTest, HighQualityGraphicsSetsTheSmoothHints) {
  std::vector<uint32_t> pixels(4, 0);
  QImage image = wrapPixels(pixels.data(), 2, 2, AlphaKind::kPremultiplied);
  const auto hq = CreateHQGraphics(&image, true);
  ASSERT_TRUE(hq);
  const auto wanted =
      QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
  // Masked because other hints may be set as well.
  EXPECT_EQ(hq->renderHints() & wanted, wanted);
  // An image takes one painter at a time, so this one has to end before the next begins.
  hq->end();
  const auto plain = CreateHQGraphics(&image, false);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->renderHints() & QPainter::SmoothPixmapTransform);
  plain->end();

  QImage null;
  EXPECT_FALSE(CreateHQGraphics(&null, true));
  EXPECT_FALSE(CreateHQGraphics(nullptr, true));
}

TEST(PixelBufferTest, SurfaceOwnsAClearedBufferItsPainterDrawsInto) {
  CRenderSurface surface;
  EXPECT_FALSE(surface.graphics());
  ASSERT_TRUE(surface.Create(QSize(4, 3)));
  EXPECT_EQ(surface.width(), 4);
  EXPECT_EQ(surface.height(), 3);
  EXPECT_EQ(surface.image().format(), QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(surface.pixels()[i], 0u);
  ASSERT_TRUE(surface.graphics());
  EXPECT_TRUE(surface.graphics()->testRenderHint(QPainter::Antialiasing));
  surface.graphics()->fillRect(QRect(1, 1, 2, 1), QColor(0, 0, 255));
  // The rectangle covers x 1 and 2 of row 1, so word 4 + 1 is filled and 4 + 3 is not. The painter
  // is still active here: raster painting writes directly into the buffer.
  EXPECT_EQ(surface.pixels()[4 + 1], 0xff0000ffu);
  EXPECT_EQ(surface.pixels()[4 + 3], 0u);

  // A second Create replaces the buffer, cleared again.
  ASSERT_TRUE(surface.Create(QSize(2, 2)));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(surface.pixels()[i], 0u);

  const QSize refused[] = {QSize(0, 3), QSize(3, -1), QSize(kMaxImageSide + 1, 1)};
  for (const QSize& size : refused) {
    // A refused Create also drops what the surface held: the first of these follows a good 2 x 2
    // surface, and no pixels, painter or width remain.
    EXPECT_FALSE(surface.Create(size)) << size.width() << "x" << size.height();
    EXPECT_FALSE(surface.pixels());
    EXPECT_FALSE(surface.graphics());
    EXPECT_EQ(surface.width(), 0);
  }
  surface.Release();
  // Releasing a surface that is already empty must be accepted.
  surface.Release();
}

// A half-transparent red pixel drawn as straight or as premultiplied data onto a cleared
// premultiplied surface, at the rectangle's top-left and at its own size.
TEST(PixelBufferTest, DrawImageBufferHonoursTheKindAndThePlace) {
  const struct {
    const char* name;
    uint32_t pixel;
    AlphaKind kind;
  } cases[] = {{"straight", 0x80ff0000, AlphaKind::kStraight},
               {"premultiplied", 0x80800000, AlphaKind::kPremultiplied}};
  for (const auto& c : cases) {
    CRenderSurface surface;
    ASSERT_TRUE(surface.Create(QSize(5, 4)));
    const uint32_t image[2 * 1] = {c.pixel, 0xff00ff00};
    // The rectangle is given as left 2, top 1, right 4, bottom 2, which is the image's own 2 x 1.
    EXPECT_TRUE(DrawImageBuffer(image, surface.graphics(), 2, 1, 4, 2, c.kind)) << c.name;
    const uint32_t* p = surface.pixels();
    // Straight red 255 at alpha 0x80 premultiplies to 0x80, so both kinds must end as the same
    // word.
    expectNear(p[1 * 5 + 2], 0x80800000, c.name);
    EXPECT_EQ(p[1 * 5 + 3], 0xff00ff00u) << c.name;
    // The origin and the pixels to the left, right and below stay clear, so nothing was smeared or
    // misplaced.
    for (int i : {0, 1 * 5 + 1, 1 * 5 + 4, 2 * 5 + 2}) EXPECT_EQ(p[i], 0u) << c.name << " " << i;
  }
}

TEST(PixelBufferTest, DrawRecordAndOriginPlaceTheImage) {
  CRenderSurface surface;
  ASSERT_TRUE(surface.Create(QSize(4, 4)));
  uint32_t pixel = 0xff112233;
  // The record holds the pixels, then x, y, width and height: this one goes to (3, 2), word 2 * 4
  // + 3.
  const stImage record{&pixel, 3, 2, 1, 1};
  EXPECT_TRUE(DrawImageRecord(&record, surface.graphics()));
  EXPECT_EQ(surface.pixels()[2 * 4 + 3], 0xff112233u);
  EXPECT_TRUE(DrawImageAtOrigin(&pixel, surface.graphics(), 1, 1, AlphaKind::kPremultiplied));
  EXPECT_EQ(surface.pixels()[0], 0xff112233u);

  const stImage empty{nullptr, 0, 0, 0, 0};
  EXPECT_FALSE(DrawImageRecord(&empty, surface.graphics()));
  EXPECT_FALSE(DrawImageRecord(nullptr, surface.graphics()));
  EXPECT_FALSE(DrawImageBuffer(&pixel, nullptr, 0, 0, 1, 1, AlphaKind::kStraight));
  // Left equals right here, an empty rectangle. The next one is 4294967295 wide, too much for an
  // int.
  EXPECT_FALSE(DrawImageBuffer(&pixel, surface.graphics(), 2, 0, 2, 1, AlphaKind::kStraight));
  EXPECT_FALSE(DrawImageBuffer(&pixel, surface.graphics(), INT32_MIN, 0, INT32_MAX, 1,
                               AlphaKind::kStraight));
}

}  // namespace
}  // namespace orvella
