/*
 * Checks the fill, copy and mirror functions for exact bytes, untouched surroundings and status
 * codes, on small shapes, full frames and overlapping rows. Most tests hand a randomly filled
 * GuardedImage and a lambda to sameInEveryVariant, which runs the lambda on fresh copies and holds
 * the other variants to the result of variant 0. That proves agreement only, so most tests then
 * compare the returned image with pixels worked out separately. VariantScope selects the variant
 * under test and forces variant 0 again when it ends.
 */
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "tests/pixel/pixel_test_support.h"

namespace orvella::test {
namespace {

const uint8_t kValue[4] = {0x11, 0x22, 0x33, 0x44};
// kValue as pixelValue reads it on a little-endian processor: 0x11 has the lowest address and
// becomes the low byte.
constexpr uint32_t kValueWord = 0x44332211;

// Runs op on a copy of `start` in every variant and expects the plain variant's bytes, guards
// and status from all of them; returns the plain result.
GuardedImage sameInEveryVariant(const GuardedImage& start,
                                const std::function<PixelStatus(GuardedImage&)>& op,
                                const std::string& what) {
  GuardedImage reference(start);
  PixelStatus referenceStatus;
  {
    VariantScope scope(0);
    referenceStatus = op(reference);
  }
  // Checking the guards of the reference is enough: firstDifference below compares guard bytes as
  // well, so a stray write in another variant shows up as a difference.
  EXPECT_TRUE(reference.guardsIntact()) << what;
  for (int v : supportedVariants()) {
    if (v == 0) continue;
    GuardedImage got(start);
    VariantScope scope(v);
    // The status is compared with the plain variant's but not returned, so a caller that needs a
    // certain status must infer it from the pixels.
    EXPECT_EQ(op(got), referenceStatus) << what << " variant " << v;
    EXPECT_EQ(got.firstDifference(reference), -1) << what << " variant " << v;
  }
  return reference;
}

// Widths 1..67 cover every vector tail; steps with gaps, and first pixels off a 16-byte boundary
// and inside a 4-byte word.
template <class F>
void forSmallShapes(F f) {
  for (int w = 1; w <= 67; ++w) {
    for (int h : {1, 2, 5}) {
      for (int gap : {0, 4, 12, 60}) {
        // The gaps are multiples of 4, so every row keeps the first row's position within a 4-byte
        // word. Width 5 with gap 12 gives step 32, and offset 3 then puts each row 3 bytes into a
        // word.
        for (int offset : {0, 1, 3, 4, 8, 12}) f(w, h, 4 * w + gap, offset);
      }
    }
  }
}

std::string shape(int w, int h, int step, int offset) {
  return std::to_string(w) + "x" + std::to_string(h) + " step " + std::to_string(step) +
         " offset " + std::to_string(offset);
}

TEST(FillCopyMirror, StatusesInCheckOrder) {
  uint8_t px[64] = {};
  struct Case {
    const char* name;
    std::function<PixelStatus()> call;
    PixelStatus status;
  };
  // Cases with two faults pin the order of the checks: a null pointer with width 0 reports the
  // pointer, and width 0 with axis 3 reports the size. The fill with step 0 succeeds and writes
  // both of its rows to the same four bytes.
  const Case cases[] = {
      {"fill null value", [&] { return FillPixels32(nullptr, px, 16, 0, 0); }, kPixelNullPointer},
      {"fill null dst", [&] { return FillPixels32(kValue, nullptr, 16, 0, 0); }, kPixelNullPointer},
      {"fill width 0", [&] { return FillPixels32(kValue, px, 16, 0, 1); }, kPixelBadSize},
      {"fill height -1", [&] { return FillPixels32(kValue, px, 16, 1, -1); }, kPixelBadSize},
      {"fill step unchecked", [&] { return FillPixels32(kValue, px, 0, 1, 2); }, kPixelOk},
      {"copy null src", [&] { return CopyPixels32(nullptr, 16, px, 16, 0, 0); }, kPixelNullPointer},
      {"copy null dst", [&] { return CopyPixels32(px, 16, nullptr, 16, 0, 0); }, kPixelNullPointer},
      {"copy width -1", [&] { return CopyPixels32(px, 16, px + 32, 16, -1, 1); }, kPixelBadSize},
      {"copy height 0", [&] { return CopyPixels32(px, 16, px + 32, 16, 1, 0); }, kPixelBadSize},
      {"mirror null", [&] { return MirrorPixels32(nullptr, 16, 0, 0, MirrorAxis(3)); },
       kPixelNullPointer},
      {"mirror width 0, bad axis", [&] { return MirrorPixels32(px, 16, 0, 1, MirrorAxis(3)); },
       kPixelBadSize},
      {"mirror axis 3", [&] { return MirrorPixels32(px, 16, 2, 2, MirrorAxis(3)); },
       kPixelBadMirrorAxis},
      {"mirror axis -1", [&] { return MirrorPixels32(px, 16, 2, 2, MirrorAxis(-1)); },
       kPixelBadMirrorAxis},
  };
  for (int v : supportedVariants()) {
    VariantScope scope(v);
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.status) << c.name << " variant " << v;
  }
  // Nothing was written by the failures (the one success wrote the first pixel only).
  for (int i = 4; i < 64; ++i) EXPECT_EQ(px[i], 0) << i;
}

TEST(Fill, WritesTheValueToEveryPixelAndNothingElse) {
  forSmallShapes([](int w, int h, int step, int offset) {
    // The random start makes a skipped pixel visible, since it keeps its old value.
    GuardedImage start(w, h, step, offset, 1);
    GuardedImage out = sameInEveryVariant(
        start, [&](GuardedImage& im) { return FillPixels32(kValue, im.data(), step, w, h); },
        "fill " + shape(w, h, step, offset));
    for (int y = 0; y < h; ++y) {
      // A failed ASSERT returns from the lambda only, so the remaining shapes still run.
      for (int x = 0; x < w; ++x) ASSERT_EQ(out.pixelValue(x, y), kValueWord) << x << "," << y;
    }
  });
}

TEST(Fill, OnePixelInAWideRowChangesFourBytes) {
  // The image ends 4 bytes after its first pixel and guards follow, so a fill that used the
  // 64-byte step as its width would damage them.
  GuardedImage start(1, 1, 64, 0, 2);
  GuardedImage out(start);
  ASSERT_EQ(FillPixels32(kValue, out.data(), 64, 1, 1), kPixelOk);
  EXPECT_TRUE(out.guardsIntact());
  EXPECT_EQ(out.pixelValue(0, 0), kValueWord);
}

// 1024x1024 is exactly the streaming threshold (temporal stores), one more row crosses it.
TEST(Fill, FullFramesOnBothSidesOfTheStreamingThreshold) {
  struct Case {
    int w, h, gap, offset;
  };
  // 1024x1024 pixels are 4194304 bytes, and the extra row adds 4096. The larger frames add first
  // pixels off alignment, row gaps and an odd width.
  const Case cases[] = {{1024, 1024, 0, 0}, {1024, 1025, 0, 0}, {1920, 1080, 0, 4},
                        {1920, 1080, 60, 3}, {1913, 1081, 12, 1}};
  for (const Case& c : cases) {
    const int step = 4 * c.w + c.gap;
    GuardedImage start(c.w, c.h, step, c.offset, 3);
    GuardedImage out = sameInEveryVariant(
        start, [&](GuardedImage& im) { return FillPixels32(kValue, im.data(), step, c.w, c.h); },
        "fill " + shape(c.w, c.h, step, c.offset));
    // Only the last pixel is checked against the value; the others are compared between variants.
    EXPECT_EQ(out.pixelValue(c.w - 1, c.h - 1), kValueWord);
  }
}

// Streaming stores are weakly ordered; the fill fences them, so a release store after the fill
// publishes every pixel.
TEST(Fill, AnotherThreadSeesTheWholeFillAfterARelease) {
  constexpr int kW = 1920, kH = 1080;
  std::vector<uint8_t> frame(size_t{kW} * kH * 4);
  VariantScope scope(DetectCpuVariant());
  for (int round = 0; round < 3; ++round) {
    // The first byte is 1, 2, then 3, and the frame starts as zeros, so a pixel left from before
    // the current round counts as stale.
    const uint8_t value[4] = {uint8_t(round + 1), 2, 3, 4};
    std::atomic<bool> ready{false};
    size_t stale = 0;
    std::thread reader([&] {
      while (!ready.load(std::memory_order_acquire)) std::this_thread::yield();
      for (size_t i = 0; i < frame.size(); i += 4) stale += frame[i] != value[0];
    });
    ASSERT_EQ(FillPixels32(value, frame.data(), 4 * kW, kW, kH), kPixelOk);
    ready.store(true, std::memory_order_release);
    // The reader writes stale without a lock; the join makes its final value visible here.
    reader.join();
    EXPECT_EQ(stale, 0u) << "round " << round;
  }
}

TEST(Copy, CopiesEveryRowAndNothingElse) {
  forSmallShapes([](int w, int h, int step, int offset) {
    // Gaps of 0, 4, 12 and 60 in the destination become 8, 12, 20 and 4 in the source, so the two
    // steps differ in every shape.
    const int srcStep = 4 * w + (step - 4 * w + 8) % 64;
    // The source starts 2 bytes further on, modulo 16, so the first rows of source and destination
    // never share an alignment. The different seed makes uncopied pixels show.
    GuardedImage src(w, h, srcStep, (offset + 2) % 16, 4);
    GuardedImage start(w, h, step, offset, 5);
    GuardedImage out = sameInEveryVariant(
        start,
        [&](GuardedImage& im) { return CopyPixels32(src.data(), srcStep, im.data(), step, w, h); },
        "copy " + shape(w, h, step, offset));
    for (int y = 0; y < h; ++y) {
      ASSERT_EQ(std::memcmp(out.pixel(0, y), src.data() + static_cast<ptrdiff_t>(y) * srcStep,
                            4 * w),
                0)
          << "row " << y;
    }
  });
}

TEST(Copy, FullFramesTightAndWithSteps) {
  struct Case {
    int w, h, srcGap, dstGap, srcOffset, dstOffset;
  };
  const Case cases[] = {{1920, 1080, 0, 0, 0, 0}, {1920, 1080, 512, 0, 4, 8},
                        {1919, 1080, 4, 60, 1, 3}, {1024, 1024, 0, 0, 12, 4}};
  for (const Case& c : cases) {
    const int srcStep = 4 * c.w + c.srcGap, dstStep = 4 * c.w + c.dstGap;
    GuardedImage src(c.w, c.h, srcStep, c.srcOffset, 6);
    GuardedImage start(c.w, c.h, dstStep, c.dstOffset, 7);
    GuardedImage out = sameInEveryVariant(
        start,
        [&](GuardedImage& im) {
          return CopyPixels32(src.data(), srcStep, im.data(), dstStep, c.w, c.h);
        },
        "copy " + shape(c.w, c.h, dstStep, c.dstOffset));
    // Every 97th row is enough of a sample for the plain result, because the helper has already
    // compared whole images across variants.
    for (int y = 0; y < c.h; y += 97) {
      ASSERT_EQ(std::memcmp(out.pixel(0, y), src.data() + static_cast<ptrdiff_t>(y) * srcStep,
                            4 * c.w),
                0);
    }
  }
}

// Overlap is the caller's mistake; every variant moves the rows one at a time from the top.
TEST(Copy, OverlappingRegionsGiveOneDefinedResult) {
  struct Case {
    int w, h, srcStep, dstStep, dstShift;
  };
  // With shift 160 each destination row is the next source row, so copying from the top spreads
  // row 0 over all the rows below. With shift 4 each row overwrites the first pixel of the next
  // source row, so joining the tight rows into one large move would give another result.
  const Case cases[] = {{40, 6, 160, 160, 4}, {40, 6, 160, 160, -12}, {40, 6, 160, 160, 160},
                        {17, 5, 80, 68, 8}, {1500, 800, 6000, 6000, 4}};
  for (const Case& c : cases) {
    // One flat row holds both regions, so the guards lie only before and after them.
    const int srcAt = 4 * c.w + 16;
    // Leaves a row and 16 bytes before the source, which covers the shift of -12, and as much
    // spare room after the rows.
    const int bytes = 2 * srcAt + c.h * (c.srcStep > c.dstStep ? c.srcStep : c.dstStep);
    GuardedImage start(bytes / 4, 1, bytes, 0, 8);
    GuardedImage expected(start);
    for (int y = 0; y < c.h; ++y) {
      // memmove treats each row as if it were read whole before being written, while later rows
      // see what earlier ones changed.
      std::memmove(expected.data() + srcAt + c.dstShift + static_cast<ptrdiff_t>(y) * c.dstStep,
                   expected.data() + srcAt + static_cast<ptrdiff_t>(y) * c.srcStep, 4 * c.w);
    }
    GuardedImage out = sameInEveryVariant(
        start,
        [&](GuardedImage& im) {
          uint8_t* s = im.data() + srcAt;
          return CopyPixels32(s, c.srcStep, s + c.dstShift, c.dstStep, c.w, c.h);
        },
        "overlapping copy " + std::to_string(c.dstShift));
    EXPECT_EQ(out.firstDifference(expected), -1);
  }
}

// The source pixel that lands at (x, y).
uint32_t mirroredFrom(const GuardedImage& im, int x, int y, MirrorAxis axis) {
  const int w = im.width(), h = im.height();
  switch (axis) {
    case kMirrorTopBottom: return im.pixelValue(x, h - 1 - y);
    case kMirrorLeftRight: return im.pixelValue(w - 1 - x, y);
    default: return im.pixelValue(w - 1 - x, h - 1 - y);
  }
}

TEST(Mirror, EveryAxisMatchesTheOutOfPlaceReference) {
  forSmallShapes([](int w, int h, int step, int offset) {
    for (MirrorAxis axis : {kMirrorTopBottom, kMirrorLeftRight, kMirrorHalfTurn}) {
      GuardedImage start(w, h, step, offset, 9);
      GuardedImage out = sameInEveryVariant(
          start, [&](GuardedImage& im) { return MirrorPixels32(im.data(), step, w, h, axis); },
          "mirror " + std::to_string(axis) + " " + shape(w, h, step, offset));
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(out.pixelValue(x, y), mirroredFrom(start, x, y, axis))
              << "axis " << axis << " " << shape(w, h, step, offset) << " at " << x << "," << y;
        }
      }
    }
  });
}

TEST(Mirror, HalfTurnIsBothAxesAndDegenerateAxesChangeNothing) {
  for (int w : {3, 4}) {
    GuardedImage start(w, 3, 4 * w, 0, 10);
    GuardedImage turned(start), twice(start);
    ASSERT_EQ(MirrorPixels32(turned.data(), 4 * w, w, 3, kMirrorHalfTurn), kPixelOk);
    ASSERT_EQ(MirrorPixels32(twice.data(), 4 * w, w, 3, kMirrorTopBottom), kPixelOk);
    ASSERT_EQ(MirrorPixels32(twice.data(), 4 * w, w, 3, kMirrorLeftRight), kPixelOk);
    EXPECT_EQ(turned.firstDifference(twice), -1);
    // Only the odd width has a centre pixel, which a half turn maps to itself; at width 4 the
    // middle row swaps 0 with 3 and 1 with 2.
    if (w == 3) {
      EXPECT_EQ(turned.pixelValue(1, 1), start.pixelValue(1, 1));
    }
  }
  // One row has nothing to exchange top to bottom, and one column nothing left to right, yet both
  // calls must succeed.
  GuardedImage row(9, 1, 36, 0, 11), column(1, 9, 4, 0, 12);
  GuardedImage rowOut(row), columnOut(column);
  EXPECT_EQ(MirrorPixels32(rowOut.data(), 36, 9, 1, kMirrorTopBottom), kPixelOk);
  EXPECT_EQ(MirrorPixels32(columnOut.data(), 4, 1, 9, kMirrorLeftRight), kPixelOk);
  EXPECT_EQ(rowOut.firstDifference(row), -1);
  EXPECT_EQ(columnOut.firstDifference(column), -1);
}

TEST(Mirror, FullFramesAndRowsThatOverlapEachOther) {
  for (MirrorAxis axis : {kMirrorTopBottom, kMirrorLeftRight, kMirrorHalfTurn}) {
    GuardedImage frame(1920, 1081, 7680 + 12, 4, 13);
    // The result is dropped: this checks agreement between variants and intact guards. The odd
    // height leaves a middle row without a partner.
    sameInEveryVariant(
        frame,
        [&](GuardedImage& im) { return MirrorPixels32(im.data(), im.step(), 1920, 1081, axis); },
        "mirror frame " + std::to_string(axis));
    // A step below the row's bytes: rows share pixels, so the order of exchanges shows.
    GuardedImage start(24, 12, 96, 0, 14);
    // Nine pixels take 36 bytes at step 20, so neighbouring rows share 16. The eleven rows end at
    // byte 236, well inside the 1152 bytes of the image.
    sameInEveryVariant(
        start, [&](GuardedImage& im) { return MirrorPixels32(im.data(), 20, 9, 11, axis); },
        "mirror overlapping rows " + std::to_string(axis));
  }
}

}  // namespace
}  // namespace orvella::test
