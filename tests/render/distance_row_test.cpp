#include "render/distance_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace orvella::distance_row {
namespace {

constexpr float kFar = 1.0e9f;

struct Row {
  std::vector<float> d2, vx, vy;
};

// A row of width columns (with room for the columns a step takes past it) that already holds
// nearer distances at every fifth column, so both the kept and the replaced values are checked.
Row freshRow(int width) {
  const size_t n = static_cast<size_t>(width) + 8;
  Row r{std::vector<float>(n, kFar), std::vector<float>(n, -7.0f), std::vector<float>(n, 7.0f)};
  for (size_t i = 0; i < n; i += 5) r.d2[i] = 2.0f;
  return r;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(DistanceRow, EightColumnsAStepGiveTheBitsOfFour) {
  if (!wideRows()) GTEST_SKIP() << "no AVX2 here";
  // Slanted, level, upright and short segments, starting off the grid and off the row.
  const Segment segments[] = {
      {3.3f, 20.25f, 7.5f, 0.0f, 0.0f},  {0.5f, 40.0f, 0.0f, 0.0f, 0.0f},
      {12.1f, 0.0f, 9.0f, 0.0f, 0.0f},   {5.9f, 0.31f, -0.17f, 0.0f, 0.0f},
      {60.0f, -55.5f, 1.25f, 0.0f, 0.0f},
  };
  for (Segment s : segments) {
    s.inverse = 1.0f / (s.fx * s.fx + s.fy * s.fy);
    for (int width = 1; width <= 67; ++width) {
      for (int first = 0; first <= 3 && first < width; ++first) {
        for (const float py : {-2.75f, 0.5f, 3.0f}) {
          Row four = freshRow(width), eight = freshRow(width);
          nearerFour(four.d2.data(), four.vx.data(), four.vy.data(), first, width - 1, py, s);
          nearerEight(eight.d2.data(), eight.vx.data(), eight.vy.data(), first, width - 1, py, s);
          EXPECT_TRUE(sameBits(four.d2, eight.d2) && sameBits(four.vx, eight.vx) &&
                      sameBits(four.vy, eight.vy))
              << "segment at " << s.ax << " width " << width << " first " << first
              << " row " << py;
        }
      }
    }
  }
}

// The forms over several rows give, row by row, the bits of the four-column row at each row's
// centre, on a grid with a stride wider than the rows measured.
TEST(DistanceRow, RowFormsGiveTheBitsOfEachRow) {
  constexpr int kStride = 80, kRows = 9;
  const Segment segments[] = {{3.3f, 20.25f, 7.5f, 0.0f, 1.75f}, {12.1f, 0.0f, 9.0f, 0.0f, -2.5f},
                              {5.9f, 0.31f, -0.17f, 0.0f, 4.0f}};
  for (Segment s : segments) {
    s.inverse = 1.0f / (s.fx * s.fx + s.fy * s.fy);
    for (const int width : {1, 5, 12, 67}) {
      for (int first = 0; first <= 3 && first < width; ++first) {
        const Row fresh = freshRow(kStride * kRows);
        Row want = fresh, four = fresh, eight = fresh;
        for (int y = 2; y < kRows - 1; ++y) {
          const size_t at = static_cast<size_t>(y) * kStride;
          nearerFour(want.d2.data() + at, want.vx.data() + at, want.vy.data() + at, first,
                     width - 1, static_cast<float>(y) + 0.5f - s.ay, s);
        }
        nearerRowsFour(four.d2.data(), four.vx.data(), four.vy.data(), kStride, first, width - 1, 2,
                       kRows - 2, s);
        EXPECT_TRUE(sameBits(want.d2, four.d2) && sameBits(want.vx, four.vx) &&
                    sameBits(want.vy, four.vy))
            << "four, width " << width << " first " << first;
        if (!wideRows()) continue;
        nearerRowsEight(eight.d2.data(), eight.vx.data(), eight.vy.data(), kStride, first,
                        width - 1, 2, kRows - 2, s);
        EXPECT_TRUE(sameBits(want.d2, eight.d2) && sameBits(want.vx, eight.vx) &&
                    sameBits(want.vy, eight.vy))
            << "eight, width " << width << " first " << first;
      }
    }
  }
}

// Finishing eight pixels a step gives the bits of four a step, over rows of near, far and
// limit distances and pixels on the outline itself, with the near columns it finds.
TEST(DistanceRow, FinishingEightPixelsAStepGivesTheBitsOfFour) {
  if (!wideRows()) GTEST_SKIP() << "no AVX2 here";
  constexpr float kLimit = 9.0f;
  const auto measured = [](int n, int farFrom) {
    Row r = freshRow(n);
    for (int i = 0; i < n + 8; ++i) {
      const float d2[] = {0.0f, 0.25f, 2.0f, 8.99f, kLimit, 9.01f, 40.0f};
      r.d2[i] = i >= farFrom ? 100.0f : d2[(i * 5) % 7];
      r.vx[i] = r.d2[i] == 0.0f ? 0.0f : 0.3f * static_cast<float>(i % 7) - 1.0f;
      r.vy[i] = r.d2[i] == 0.0f ? 0.0f : 0.7f - 0.2f * static_cast<float>(i % 5);
    }
    return r;
  };
  for (int width = 1; width <= 67; ++width) {
    for (const int farFrom : {0, width / 2, width + 8}) {
      for (int first = 0; first <= 3 && first < width; ++first) {
        Row four = measured(width, farFrom), eight = four;
        int fourFirst = INT_MAX, fourLast = -1, eightFirst = INT_MAX, eightLast = -1;
        const int fourAt = finishFour(four.d2.data(), four.vx.data(), four.vy.data(), first,
                                      width - 1, kLimit, &fourFirst, &fourLast);
        int eightAt = finishEight(eight.d2.data(), eight.vx.data(), eight.vy.data(), first,
                                  width - 1, kLimit, &eightFirst, &eightLast);
        eightAt = finishFour(eight.d2.data(), eight.vx.data(), eight.vy.data(), eightAt, width - 1,
                             kLimit, &eightFirst, &eightLast);
        EXPECT_TRUE(sameBits(four.d2, eight.d2) && sameBits(four.vx, eight.vx) &&
                    sameBits(four.vy, eight.vy) && fourAt == eightAt && fourFirst == eightFirst &&
                    fourLast == eightLast)
            << "width " << width << " far from " << farFrom << " first " << first;
      }
    }
  }
}

// Bands of a few widths over rows that hold every kind of pixel: deep inside, far outside, on
// either border, on the outline itself (no direction), upright and slanted borders.
TEST(DistanceRow, BandsEightColumnsAStepGiveTheBytesOfFour) {
  if (!wideRows()) GTEST_SKIP() << "no AVX2 here";
  constexpr float kCorner = 0.7072f;
  constexpr int kMax = 67 + 4;
  std::vector<float> dist(kMax), as(kMax), bs(kMax);
  for (int i = 0; i < kMax; ++i) {
    const float d[] = {0.0f, 0.3f, 0.49f, 0.8f, 1.2f, 2.0f, 2.6f, 3.0f, 3.4f, 5.0f, 1.0e9f};
    dist[i] = i % 13 == 12 ? std::numeric_limits<float>::infinity() : d[(i * 7) % 11];
    const float angle = 0.13f * static_cast<float>(i);
    as[i] = std::max(std::fabs(std::cos(angle)), std::fabs(std::sin(angle)));
    bs[i] = std::min(std::fabs(std::cos(angle)), std::fabs(std::sin(angle)));
    if (dist[i] == 0.0f) {
      as[i] = 1.0f;
      bs[i] = 0.0f;
    }
  }
  for (const float half : {0.5f, 2.0f, 3.0f}) {
    for (const bool antialias : {true, false}) {
      const float inner = antialias ? half - kCorner : half;
      const float outer = antialias ? half + kCorner : half;
      for (int width = 1; width <= 67; ++width) {
        for (int first = 0; first <= 3 && first < width; ++first) {
          std::vector<uint8_t> four(kMax, 7), eight(kMax, 7);
          int fourLead = -1, fourEnd = first, eightLead = -1, eightEnd = first;
          const int fourAt = bandFour(dist.data(), as.data(), bs.data(), first, width - 1, half, inner,
                                      outer, kCorner, antialias, four.data(), &fourLead, &fourEnd);
          int eightAt = bandEight(dist.data(), as.data(), bs.data(), first, width - 1, half, inner,
                                  outer, kCorner, antialias, eight.data(), &eightLead, &eightEnd);
          eightAt = bandFour(dist.data(), as.data(), bs.data(), eightAt, width - 1, half, inner, outer,
                             kCorner, antialias, eight.data(), &eightLead, &eightEnd);
          EXPECT_TRUE(four == eight && fourAt == eightAt && fourLead == eightLead &&
                      fourEnd == eightEnd)
              << "half " << half << " antialias " << antialias << " width " << width << " first "
              << first;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvella::distance_row
