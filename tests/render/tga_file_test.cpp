/*
 * Builds small TGA images byte by byte and checks that the in-memory and file readers return the
 * expected pixels or refuse the data, then tests the encoder and the file writer. A header
 * description and a payload are joined into a file, which is decoded whole, sampled or into a
 * caller's buffer and compared as 0xAARRGGBB values. The later tests generate an image, put it in
 * the descriptor's storage order and pack it here, so most of their input does not depend on the
 * encoder.
 */
#include "render/tga_file.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <QDir>
#include <QFile>

#include "tests/support/fuzz_seeds.h"
#include "tests/support/temp_home.h"

namespace orvella {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Header fields of a test file; the defaults describe an uncompressed one-pixel 32-bit image, top
// row first. Tests set them with designated initialisers, which C++ requires in declaration order,
// so moving a field breaks those calls. Nothing is validated, which lets a case describe a header
// that must be refused.
struct Layout {
  uint8_t type = 2;
  uint8_t bits = 32;
  uint8_t descriptor = 0x20;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint16_t mapLength = 0;
  uint8_t mapBits = 0;
};

// Low byte first, as TGA stores its numbers: 0x1234 becomes 34 12.
void put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// A file from its header fields and the bytes after the header (id, map and pixel data).
Bytes tga(const Layout& l, const Bytes& rest) {
  // The pushes below give the 18 header bytes in their fixed order, so none may be moved or left
  // out.
  Bytes b{l.idLength, l.mapType, l.type};
  put16(b, 0);
  put16(b, l.mapLength);
  b.push_back(l.mapBits);
  // X and Y origin, both 0; row and column order is set through the descriptor alone.
  put16(b, 0);
  put16(b, 0);
  put16(b, l.width);
  put16(b, l.height);
  b.push_back(l.bits);
  b.push_back(l.descriptor);
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

// The file holds blue first: 0x80112233 becomes 33 22 11 80.
Bytes bgra(uint32_t p) { return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)}; }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Pixels pixelsOf(const DecodedImage& image) {
  // A refused image gives an empty list, so comparing it with expected pixels fails without
  // touching its data.
  if (image.isNull()) return {};
  return Pixels(image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height);
}

QString writeTemp(const test::TempHome& home, const QString& name, const Bytes& bytes) {
  const QString path = home.path(name);
  // The explicit length keeps the zero bytes a TGA header is full of. A failed write is recorded,
  // but the caller still gets the path and carries on.
  EXPECT_TRUE(test::writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               qsizetype(bytes.size()))));
  return path;
}

// Both readers: over the bytes and from a file (which reads raw 32-bit data its own way).
void expectDecodes(const Bytes& file, int width, int height, const Pixels& expected,
                   const std::string& what) {
  const DecodedImage fromBytes = decodeTga(file);
  // Size is checked apart from the pixels because a 2 x 3 and a 3 x 2 image can hold the same
  // list.
  EXPECT_EQ(fromBytes.size(), QSize(width, height)) << what;
  EXPECT_EQ(pixelsOf(fromBytes), expected) << what;
  test::TempHome home;
  const DecodedImage fromFile = LoadTgaFile(writeTemp(home, "a.tga", file));
  EXPECT_EQ(fromFile.size(), QSize(width, height)) << what;
  EXPECT_EQ(pixelsOf(fromFile), expected) << what;
}

TEST(TgaRead, PixelFormats) {
  struct Case {
    const char* name;
    Layout layout;
    Bytes data;
    Pixels expected;
  };
  // 16-bit pixels are low byte first: ff 7f is 0x7fff, three channels of 31, and 31 << 3 is 248.
  // In the skip case three id bytes and two map entries of two bytes each (15 bits rounded up) put
  // seven bytes before the pixel.
  const Case cases[] = {
      // Alpha as stored, even 0.
      {"32-bit", {.bits = 32, .width = 2}, concat({bgra(0x80112233), bgra(0x00445566)}),
       {0x80112233, 0x00445566}},
      {"24-bit", {.bits = 24, .width = 2}, {0x33, 0x22, 0x11, 0x66, 0x55, 0x44},
       {0xff112233, 0xff445566}},
      // 5-5-5 by a shift: full intensity 248, each channel alone.
      {"16-bit", {.bits = 16, .width = 4}, {0xff, 0x7f, 0x1f, 0x00, 0xe0, 0x03, 0x00, 0x7c},
       {0xfff8f8f8, 0xff0000f8, 0xff00f800, 0xfff80000}},
      {"id and colour map skipped",
       {.bits = 24, .idLength = 3, .mapType = 1, .mapLength = 2, .mapBits = 15},
       {9, 9, 9, 7, 7, 7, 7, 0x33, 0x22, 0x11}, {0xff112233}},
      // The map is skipped only for map type 1.
      {"map length without a map", {.bits = 24, .mapType = 0, .mapLength = 5, .mapBits = 24},
       {0x33, 0x22, 0x11}, {0xff112233}},
  };
  for (const Case& c : cases)
    expectDecodes(tga(c.layout, c.data), c.layout.width, c.layout.height, c.expected, c.name);
}

TEST(TgaRead, RunLengthPackets) {
  // Three different alphas show that run-length 32-bit pixels keep theirs.
  const uint32_t a = 0xff010203, b = 0x7f040506, c = 0x00070809;
  struct Case {
    const char* name;
    uint16_t width;
    Bytes data;
    Pixels expected;
  };
  // The top bit of a packet's first byte marks a run and the low seven bits hold the count less
  // one: 0x83 is 3 + 1 = 4 copies of one pixel, 0x02 is three pixels in full. 0x85 stands for six,
  // of which a two-pixel image keeps two.
  const Case cases[] = {
      {"0x83 repeats its pixel four times", 4, concat({{0x83}, bgra(a)}), {a, a, a, a}},
      {"literal packet", 3, concat({{0x02}, bgra(a), bgra(b), bgra(c)}), {a, b, c}},
      {"mixed", 4, concat({{0x81}, bgra(a), {0x01}, bgra(b), bgra(c)}), {a, a, b, c}},
      // Pixels of a packet beyond the image are dropped.
      {"run past the end", 2, concat({{0x85}, bgra(a)}), {a, a}},
      {"literal past the end", 1, concat({{0x01}, bgra(b), bgra(c)}), {b}},
  };
  for (const Case& k : cases)
    expectDecodes(tga({.type = 10, .width = k.width}, k.data), k.width, 1, k.expected, k.name);
  // 24-bit run-length pixels take alpha 255.
  expectDecodes(tga({.type = 10, .bits = 24, .width = 2}, {0x81, 3, 2, 1}), 2, 1,
                {0xff010203, 0xff010203}, "24-bit run");
}

TEST(TgaRead, DescriptorOrientation) {
  // Stored order p0..p5 over 3 x 2.
  const Pixels stored = {0xff000000, 0xff000001, 0xff000002, 0xff000003, 0xff000004, 0xff000005};
  struct Case {
    const char* name;
    uint8_t descriptor;
    Pixels expected;
  };
  // Expected values are indices into the stored order. Bit 0x20 means the top row comes first and
  // bit 0x10 that rows run from right to left, so with 0x00 the bottom row was stored first and
  // the top row shows p3, p4, p5.
  const Case cases[] = {
      {"top-down", 0x20, {0, 1, 2, 3, 4, 5}},
      {"top-down right-to-left", 0x30, {2, 1, 0, 5, 4, 3}},
      {"bottom-up", 0x00, {3, 4, 5, 0, 1, 2}},
      {"bottom-up right-to-left", 0x10, {5, 4, 3, 2, 1, 0}},
      // Alpha depth bits do not matter.
      {"bottom-up with alpha bits", 0x08, {3, 4, 5, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    Pixels expected;
    // Turns index 4 into 0xff000004. Alpha is 255 so that the 24-bit variant, which stores none,
    // must give the same pixels.
    for (uint32_t i : c.expected) expected.push_back(0xff000000 | i);
    Bytes raw32, raw24, rle;
    for (uint32_t p : stored) {
      const Bytes px = bgra(p);
      raw32.insert(raw32.end(), px.begin(), px.end());
      raw24.insert(raw24.end(), px.begin(), px.begin() + 3);
      // A literal packet of one pixel, as 0x00 means a count of 0 + 1.
      rle.push_back(0x00);
      rle.insert(rle.end(), px.begin(), px.end());
    }
    const Layout l{.descriptor = c.descriptor, .width = 3, .height = 2};
    Layout l24 = l, lRle = l;
    l24.bits = 24;
    lRle.type = 10;
    expectDecodes(tga(l, raw32), 3, 2, expected, std::string(c.name) + " raw 32");
    expectDecodes(tga(l24, raw24), 3, 2, expected, std::string(c.name) + " raw 24");
    expectDecodes(tga(lRle, rle), 3, 2, expected, std::string(c.name) + " run-length");
  }
}

TEST(TgaRead, RefusesWhatItCannotDecode) {
  struct Case {
    const char* name;
    Layout layout;
  };
  // 0xfffb is -5 when read as a signed 16-bit number. Two such sides multiply to a positive 25, so
  // a check on the product alone would let them through.
  const Case cases[] = {
      {"grey (type 3)", {.type = 3, .bits = 8}},
      {"colour-mapped (type 1)", {.type = 1, .bits = 8, .mapType = 1}},
      {"8 bits a pixel", {.bits = 8}},
      {"15 bits a pixel", {.bits = 15}},
      {"colour-map type 2", {.mapType = 2}},
      {"width 0", {.width = 0}},
      {"height 0", {.height = 0}},
      {"width -5", {.width = 0xfffb}},
      {"both negative", {.width = 0xfffb, .height = 0xfffb}},
      // Within 16 bits, yet past the allocation limit.
      {"too many pixels", {.width = 32767, .height = 32767}},
  };
  for (const Case& c : cases) {
    // 64 bytes are more than a one-pixel image needs, so those cases are refused for their header
    // and not for missing data.
    const Bytes file = tga(c.layout, Bytes(64, 0));
    EXPECT_TRUE(decodeTga(file).isNull()) << c.name;
    // The size query must agree with the decoder: a file that cannot be decoded reports 0 x 0.
    EXPECT_EQ(tgaSize(file), QSize(0, 0)) << c.name;
  }
}

TEST(TgaRead, EveryTruncationFails) {
  // The payload is 2 id bytes, 2 map entries of 3 bytes and 6 pixels of 3 bytes, with nothing
  // spare, so cutting a single byte already loses pixel data.
  const Bytes raw = tga({.bits = 24, .width = 3, .height = 2, .idLength = 2, .mapType = 1,
                         .mapLength = 2, .mapBits = 24},
                        Bytes(2 + 6 + 18, 0x41));
  // A run of three and a literal of three fill the 3 x 2 image exactly.
  const Bytes rle = tga({.type = 10, .width = 3, .height = 2},
                        concat({{0x82}, bgra(1), {0x02}, bgra(2), bgra(3), bgra(4)}));
  test::TempHome home;
  for (const Bytes* file : {&raw, &rle}) {
    // The whole file must decode first, or the refusals below would prove nothing about length.
    ASSERT_FALSE(decodeTga(*file).isNull());
    ASSERT_FALSE(decodeTgaSampled(*file, QSize(2, 1)).isNull());
    // Lengths go from the empty file to one byte short, so cuts fall in the header, in the skipped
    // data, after a packet byte and inside a pixel.
    for (size_t n = 0; n < file->size(); ++n) {
      const Bytes prefix(file->begin(), file->begin() + ptrdiff_t(n));
      const QString path = writeTemp(home, "t.tga", prefix);
      EXPECT_TRUE(decodeTga(prefix).isNull()) << n;
      EXPECT_TRUE(LoadTgaFile(path).isNull()) << n;
      // A preview that would need only the first rows still refuses a short file.
      EXPECT_TRUE(decodeTgaSampled(prefix, QSize(2, 1)).isNull()) << n;
      EXPECT_TRUE(LoadTgaFileSampled(path, QSize(2, 1)).isNull()) << n;
    }
  }
}

TEST(TgaWrite, HeaderBytesAndRoundTrip) {
  // The fixed seed gives the same pixels, with varied alpha, on each run.
  std::mt19937 rng(7);
  Pixels pixels(37 * 19);
  for (uint32_t& p : pixels) p = rng();
  const QByteArray bytes = encodeTga(pixels.data(), 37, 19);
  ASSERT_EQ(bytes.size(), 18 + 37 * 19 * 4);
  // The length is passed because the literal begins with a zero byte. 0x25 is 37 and 0x13 is 19,
  // unequal sides so that a swap shows; the last two bytes are 32 bits a pixel and the top-down
  // descriptor.
  const QByteArray header("\0\0\x02\0\0\0\0\0\0\0\0\0\x25\0\x13\0\x20\x20", 18);
  EXPECT_EQ(bytes.left(18).toHex(), header.toHex());
  EXPECT_EQ(uint8_t(bytes[18]), uint8_t(pixels[0]));  // blue first, top row first

  test::TempHome home;
  const QString path = home.path("out.tga");
  ASSERT_TRUE(WriteTgaFile(path, pixels.data(), 37, 19));
  EXPECT_EQ(test::readFile(path), bytes);
  EXPECT_EQ(ReadTgaSize(path), QSize(37, 19));
  EXPECT_EQ(pixelsOf(LoadTgaFile(path)), pixels);
  // The caller owns this buffer and must size it to width x height before the call.
  Pixels into(pixels.size());
  ASSERT_TRUE(LoadTgaFileInto(path, into.data(), QSize(37, 19)));
  EXPECT_EQ(into, pixels);
}

TEST(TgaWrite, FailureIsReportedAndKeepsTheOldFile) {
  test::TempHome home;
  const uint32_t pixel = 0xff102030;
  ASSERT_TRUE(test::writeFile(home.path("plain"), "x"));
  EXPECT_FALSE(WriteTgaFile(home.path("plain/a.tga"), &pixel, 1, 1));  // folder is a file
  EXPECT_FALSE(WriteTgaFile(home.path("missing/a.tga"), &pixel, 1, 1));
  // An empty side, a width too large for a signed 16-bit number and null pixels must all fail
  // without creating the file.
  EXPECT_FALSE(WriteTgaFile(home.path("b.tga"), &pixel, 0, 1));
  EXPECT_FALSE(WriteTgaFile(home.path("b.tga"), &pixel, 40000, 1));
  EXPECT_FALSE(WriteTgaFile(home.path("b.tga"), nullptr, 1, 1));
  EXPECT_FALSE(QFile::exists(home.path("b.tga")));

  // A target that cannot be replaced stays as it was, and no temporary file is left.
  const QString kept = home.path("kept.tga");
  // Writing a file below it makes kept.tga a folder, which an image file cannot replace.
  ASSERT_TRUE(test::writeFile(kept + "/inside", "old"));
  EXPECT_FALSE(WriteTgaFile(kept, &pixel, 1, 1));
  EXPECT_EQ(test::readFile(kept + "/inside"), "old");
  // The filter leaves out folders, so kept.tga is not listed, while a leftover temporary file
  // would be, even a hidden one.
  EXPECT_EQ(QDir(home.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
}

TEST(TgaRead, IntoNeedsTheExactSize) {
  test::TempHome home;
  const uint32_t pixels[2] = {1, 2};
  const QString path = home.path("two.tga");
  ASSERT_TRUE(WriteTgaFile(path, pixels, 2, 1));
  // Four entries hold the largest size asked for, 2 x 2, so a wrongly accepted read would change
  // the marker values and not memory past the buffer.
  Pixels buffer(4, 0xdeadbeef);
  // The pixel count matches the 2 x 1 file but the sides are swapped, so comparing counts is not
  // enough.
  EXPECT_FALSE(LoadTgaFileInto(path, buffer.data(), QSize(1, 2)));
  EXPECT_FALSE(LoadTgaFileInto(path, buffer.data(), QSize(2, 2)));
  EXPECT_EQ(buffer, Pixels(4, 0xdeadbeef));
  EXPECT_FALSE(LoadTgaFileInto(home.path("none.tga"), buffer.data(), QSize(2, 1)));
  EXPECT_EQ(ReadTgaSize(home.path("none.tga")), QSize(0, 0));
  EXPECT_TRUE(LoadTgaFile(home.root()).isNull());  // a folder
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

// Rows of an image (top row first) in the order a descriptor stores them.
Pixels storedOrder(const Pixels& image, int w, int h, uint8_t descriptor) {
  Pixels stored(image.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Without bit 0x20 rows are mirrored, and with bit 0x10 columns are. For 9 x 3 and 0x10 the
      // top-left pixel goes to row 2, column 8, which is slot 26, the last one.
      const int sy = descriptor & 0x20 ? y : h - 1 - y;
      const int sx = descriptor & 0x10 ? w - 1 - x : x;
      stored[size_t(sy * w + sx)] = image[size_t(y * w + x)];
    }
  return stored;
}

// Packs a pixel as the file stores it. 24 bits drop alpha; a depth other than 32 or 24 is written
// as 5-5-5, keeping the top five bits of each colour: 0xa8f020 gives 21, 30 and 4, hence 0x57c4,
// stored as c4 57.
Bytes pixelBytes(uint32_t p, int bits) {
  const Bytes b = bgra(p);
  if (bits == 32) return b;
  if (bits == 24) return Bytes(b.begin(), b.begin() + 3);
  const uint32_t v = (b[2] >> 3) << 10 | (b[1] >> 3) << 5 | b[0] >> 3;
  return {uint8_t(v), uint8_t(v >> 8)};
}

// Greedy packets: runs where pixels repeat, literals between, at most 128 a packet.
Bytes rlePackets(const Pixels& stored, int bits) {
  Bytes out;
  // The pixels are one flat list, so a packet may cross the end of a row.
  for (size_t i = 0; i < stored.size();) {
    size_t run = 1;
    while (i + run < stored.size() && stored[i + run] == stored[i] && run < 128) ++run;
    if (run > 1) {
      // Three equal pixels give 0x82 and 128 give 0xff, the largest count seven bits can hold.
      out.push_back(uint8_t(0x80 | (run - 1)));
      const Bytes p = pixelBytes(stored[i], bits);
      out.insert(out.end(), p.begin(), p.end());
      i += run;
      continue;
    }
    // Pixel i has no equal successor here, so it belongs to the literal in any case.
    size_t n = 1;
    // Stops before a pixel that equals its successor, leaving it to start a run: a b b gives 00 a,
    // then 81 b. The last pixel has no successor and joins the literal.
    while (i + n < stored.size() && n < 128 &&
           (i + n + 1 >= stored.size() || stored[i + n + 1] != stored[i + n]))
      ++n;
    out.push_back(uint8_t(n - 1));
    for (size_t k = 0; k < n; ++k) {
      const Bytes p = pixelBytes(stored[i + k], bits);
      out.insert(out.end(), p.begin(), p.end());
    }
    i += n;
  }
  return out;
}

// Pixels every depth holds exactly (16-bit: channels multiples of 8), with runs.
Pixels seedImage(int w, int h, int bits) {
  Pixels p(size_t(w) * size_t(h));
  for (size_t i = 0; i < p.size(); ++i) {
    // Groups of three alternate between changing colours and one repeated colour, so pixels 3 to 5
    // are all 0xa8f020.
    const uint32_t v = (i / 3 % 2 ? 0x00a8f020u : uint32_t(i * 0x081018));
    // At 32 bits alpha steps by 37 (0, 37, 74 at the start), so neighbours differ even where the
    // colour repeats. The other depths store no alpha and expect 255.
    const uint32_t alpha = bits == 32 ? uint32_t(i * 37 % 256) << 24 : 0xff000000u;
    // The 16-bit mask is needed because the products carry between channels: pixel 12 is 0x60c120,
    // whose green 0xc1 does not fit five bits, and becomes 0x60c020.
    p[i] = alpha | (bits == 16 ? v & 0xf8f8f8 : v & 0xffffff);
  }
  return p;
}

TEST(TgaFuzzSeeds, DecodeToTheirPixels) {
  struct Seed {
    const char* name;
    uint8_t type, bits, descriptor;
    int w, h;
  };
  const Seed seeds[] = {
      {"raw32-bottom-up", 2, 32, 0x08, 8, 4},      {"raw24-right-to-left", 2, 24, 0x30, 5, 3},
      {"raw16", 2, 16, 0x20, 6, 2},                {"rle32-bottom-up", 10, 32, 0x00, 16, 4},
      {"rle24-half-turn", 10, 24, 0x10, 9, 3},     {"rle16", 10, 16, 0x20, 7, 2},
  };
  for (const Seed& s : seeds) {
    const Pixels image = seedImage(s.w, s.h, s.bits);
    // Only the reordered pixels go into the file, so the decoder has to undo the descriptor to get
    // the image back.
    const Pixels stored = storedOrder(image, s.w, s.h, s.descriptor);
    Bytes data;
    if (s.type == 10) {
      data = rlePackets(stored, s.bits);
    } else {
      for (uint32_t p : stored) {
        const Bytes b = pixelBytes(p, s.bits);
        data.insert(data.end(), b.begin(), b.end());
      }
    }
    Layout l{.type = s.type, .bits = s.bits, .descriptor = s.descriptor, .width = uint16_t(s.w),
             .height = uint16_t(s.h)};
    if (s.bits == 24) {  // an image id and a colour map to skip
      l.idLength = 2;
      l.mapType = 1;
      l.mapLength = 3;
      l.mapBits = 24;
      // Two id bytes and three map entries of three bytes; the 11 filler bytes must match the
      // header fields set above, or the pixels would be read from the wrong place.
      data.insert(data.begin(), 2 + 9, 0x5a);
    }
    const Bytes seed = test::keptSeed("tga", s.name, tga(l, data));
    EXPECT_EQ(pixelsOf(decodeTga(seed)), image) << s.name;
  }
  // This seed comes from the encoder, so the decoder is also checked against what the writer
  // produces.
  const Pixels written = seedImage(9, 7, 32);
  const QByteArray encoded = encodeTga(written.data(), 9, 7);
  const Bytes seed = test::keptSeed("tga", "written", Bytes(encoded.begin(), encoded.end()));
  EXPECT_EQ(pixelsOf(decodeTga(seed)), written);
}

// A sampled decode takes the pixel at the centre of each cell, whatever the depth, packing and
// orientation, and never more pixels than the image has.
TEST(TgaRead, SampledTakesTheCentreOfEachCell) {
  struct Layout2 {
    const char* name;
    uint8_t type, bits, descriptor;
  };
  const Layout2 layouts[] = {
      {"raw32 bottom-up", 2, 32, 0x08}, {"raw24 right-to-left", 2, 24, 0x30}, {"raw16", 2, 16, 0x20},
      {"rle32 bottom-up", 10, 32, 0x00}, {"rle24 half turn", 10, 24, 0x10}, {"rle16", 10, 16, 0x20},
  };
  const int w = 11, h = 7;
  // The bounds shrink both sides, only the rows (11 x 3) or only the columns (5 x 7), match the
  // image, or exceed it, in which case 11 x 7 is expected.
  const QSize sizes[] = {{3, 2}, {1, 1}, {11, 3}, {5, 7}, {10, 6}, {11, 7}, {40, 40}};
  test::TempHome home;
  for (const Layout2& l : layouts) {
    const Pixels image = seedImage(w, h, l.bits);
    const Pixels stored = storedOrder(image, w, h, l.descriptor);
    Bytes data;
    if (l.type == 10) {
      data = rlePackets(stored, l.bits);
    } else {
      for (uint32_t p : stored) {
        const Bytes b = pixelBytes(p, l.bits);
        data.insert(data.end(), b.begin(), b.end());
      }
    }
    const Bytes file = tga({.type = l.type, .bits = l.bits, .descriptor = l.descriptor,
                            .width = uint16_t(w), .height = uint16_t(h)}, data);
    const QString path = writeTemp(home, "s.tga", file);
    for (const QSize most : sizes) {
      const int sw = std::min(w, most.width()), sh = std::min(h, most.height());
      Pixels expected;
      // The centre of cell x is (2x + 1) * w / (2 * sw), rounded down: 11 columns taken as 3 give
      // columns 1, 5 and 9, and 7 rows taken as 2 give rows 1 and 5. The row is rounded before it
      // is multiplied by w; otherwise the index would drift sideways into other columns.
      for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
          expected.push_back(image[size_t((2 * y + 1) * h / (2 * sh) * w + (2 * x + 1) * w / (2 * sw))]);
      const std::string what = std::string(l.name) + " at " + std::to_string(most.width()) + "x" +
                               std::to_string(most.height());
      const DecodedImage fromBytes = decodeTgaSampled(file, most);
      EXPECT_EQ(fromBytes.size(), QSize(sw, sh)) << what;
      EXPECT_EQ(pixelsOf(fromBytes), expected) << what;
      EXPECT_EQ(pixelsOf(LoadTgaFileSampled(path, most)), expected) << what;
    }
    // A zero or negative side leaves no cell to sample, and both readers must return a null image.
    EXPECT_TRUE(decodeTgaSampled(file, QSize(0, 3)).isNull()) << l.name;
    EXPECT_TRUE(LoadTgaFileSampled(path, QSize(3, -1)).isNull()) << l.name;
  }
}

}  // namespace
}  // namespace orvella
