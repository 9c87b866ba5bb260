#include "records/attribute_records.h"

#include <cstring>
#include <new>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "records/environment.h"
#include "records/record_bytes.h"

namespace orvella {
namespace {

constexpr unsigned char kFill = 0xAB;

// A buffer pre-filled with kFill, with room to place a record at an odd address too.
std::vector<unsigned char> filledBuffer(size_t size) { return std::vector<unsigned char>(size + 1, kFill); }

// Little-endian bytes of a 32-bit word, as the files hold it.
std::vector<unsigned char> le32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

struct Span { size_t offset; std::vector<unsigned char> bytes; };

// Every byte is `other` except the given spans, which hold exactly their bytes.
void expectBytes(const unsigned char* bytes, size_t size, const std::vector<Span>& spans, unsigned char other) {
  std::vector<unsigned char> expected(size, other);
  for (const Span& s : spans) std::memcpy(expected.data() + s.offset, s.bytes.data(), s.bytes.size());
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
}

// Constructs T over a buffer pre-filled with kFill, at an even and an odd address, by default-
// and by value-initialisation: value-initialisation must run the same constructor, not zero the
// record first.
template <typename T>
void expectConstructedBytes(const std::vector<Span>& spans) {
  for (size_t misalign : {0, 1}) {
    for (bool valueInit : {false, true}) {
      SCOPED_TRACE(testing::Message() << "misalign " << misalign << " value-init " << valueInit);
      auto buf = filledBuffer(sizeof(T));
      unsigned char* at = buf.data() + misalign;
      if (valueInit) {
        new (at) T{};
      } else {
        new (at) T;
      }
      expectBytes(at, sizeof(T), spans, kFill);
    }
  }
}

TEST(AttributeRecords, LayerSetConstructorSetsOnlyTheColourWords) {
  std::vector<Span> spans;
  for (size_t k = 0; k < 6; ++k) {
    spans.push_back({668 * k + 4, le32(0xFF000000u)});
    for (size_t stop = 0; stop < 16; ++stop) spans.push_back({668 * k + 80 + 4 * stop, le32(0xFF000000u)});
  }
  expectConstructedBytes<stLayerSet>(spans);
}

TEST(AttributeRecords, CharAttrConstructorKeepsCodeAndFormat) {
  std::vector<Span> spans{{74, le32(100)}};
  for (size_t i = 78; i < 118; ++i) spans.push_back({i, {0}});
  expectConstructedBytes<stCharAttr>(spans);
  EXPECT_EQ(kCharAttrKeptBytes, 74u);

  // A grown array's element: code and format zero, the rest as the constructor sets it.
  const stCharAttr blank = blankCharAttr();
  expectBytes(reinterpret_cast<const unsigned char*>(&blank), sizeof blank, {{74, le32(100)}}, 0);
}

// Golden bytes written from the layouts: each field set through its name lands at its offset,
// little-endian, with its width.
TEST(AttributeRecords, FieldsLandAtTheirStoredBytes) {
  stCharAttr c = blankCharAttr();
  c.code = 0x0D;
  c.font.desc.charset = 0x81;
  c.font.desc.pitchAndFamily = 0x22;
  c.font.desc.pointSize = 72;
  c.font.widthPercent = 150;
  c.font.letterSpacing = -2;
  c.font.leading = 3;
  c.font.shear = -10;
  c.color = 0xFF112233u;
  c.blink = 1;
  c.boxWidth = 11;
  c.boxHeight = 12;
  c.originX = -1;
  c.advance = 14;
  c.originY = 0x01020304;
  expectBytes(reinterpret_cast<const unsigned char*>(&c), sizeof c,
              {{0, le32(0x0D)}, {4, {0x81, 0x22}}, {6, le32(72)}, {74, le32(150)}, {78, le32(uint32_t(-2))},
               {82, le32(3)}, {86, le32(uint32_t(-10))}, {90, le32(0xFF112233u)}, {94, le32(1)},
               {98, le32(11)}, {102, le32(12)}, {106, le32(uint32_t(-1))}, {110, le32(14)},
               {114, {0x04, 0x03, 0x02, 0x01}}},
              0);

  stAttribute a;
  zeroFill(a);
  a.layerSet.layers[2].gradientAngle = -90;
  a.layerSet.layers[2].stopCount = 3;
  a.layerSet.layers[2].stopPositions[1] = 1.0f;
  a.layerSet.layers[5].stretch = 1;
  a.textParams.settings[stTextParams::kShadowOffsetY] = -50;
  a.font.desc.pointSize = 0x7FFFFFFF;
  a.font.shear = 10;
  expectBytes(reinterpret_cast<const unsigned char*>(&a), sizeof a,
              {{1336 + 12, {0xA6, 0xFF}}, {1336 + 14, {0x03, 0x00}}, {1336 + 20, {0x00, 0x00, 0x80, 0x3F}},
               {3340 + 664, le32(1)}, {4008 + 40, le32(uint32_t(-50))}, {4076 + 2, le32(0x7FFFFFFF)},
               {4076 + 82, le32(10)}},
              0);

  stEnvironment e;
  zeroFill(e);
  e.language = 0x12;
  e.backgroundKind = 2;
  e.backgroundColor = 0xFFFFFFFFu;
  e.gridColor = 0xFF000000u;
  e.safetyZone2Margin = 11;
  e.reserved[3] = 7;
  expectBytes(reinterpret_cast<const unsigned char*>(&e), sizeof e,
              {{12, {0x12, 0x00}}, {14, le32(2)}, {18, le32(0xFFFFFFFFu)}, {554, le32(0xFF000000u)},
               {566, le32(11)}, {586, le32(7)}},
              0);
}

// Decoding any bytes and encoding them again gives the same bytes: the spare layers, the
// settings without a role and every padding-free field survive, and so does a plain copy.
TEST(AttributeRecords, DecodeThenEncodeKeepsEveryByte) {
  std::mt19937 rng(20240611);
  auto check = [&rng]<typename T>(T record, const char* name) {
    SCOPED_TRACE(name);
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    for (char& b : bytes) b = static_cast<char>(rng());
    ASSERT_TRUE(recordFromBytes(bytes, record));
    const T copy = record;
    EXPECT_EQ(recordToBytes(copy), bytes);

    // Any other length is refused and leaves the record alone.
    for (qsizetype n : {qsizetype(0), qsizetype(sizeof(T) - 1), qsizetype(sizeof(T) + 1)}) {
      T untouched = copy;
      EXPECT_FALSE(recordFromBytes(QByteArray(n, '\x5A'), untouched)) << n;
      EXPECT_EQ(recordToBytes(untouched), bytes);
    }
  };
  check(stAttribute{}, "stAttribute");
  check(stLayerSet{}, "stLayerSet");
  check(stCharAttr{}, "stCharAttr");
  check(stEnvironment{}, "stEnvironment");
}

}  // namespace
}  // namespace orvella
