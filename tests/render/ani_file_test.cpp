/*
 * Checks the run-length row and frame coding, the two animation containers (ANI32 and LMXANI), the
 * ANI32 writer and the Huffman block decoder. The usual path runs from pixel vectors through a
 * writer or encoder to file bytes in memory, where a test may patch a length or offset, and then
 * back through a temporary file into AnimationFile. Both containers start with frame count, width
 * and height as little-endian words, then a table of frame offsets at byte 12. The writer needs
 * open, then writeFrame for the frames in order, then finish, which puts the file at its target
 * path.
 */
#include "render/ani_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <random>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "tests/support/fuzz_seeds.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/support/temp_home.h"
#include "tests/support/title_frame.h"

namespace orvella {
namespace {

using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// The four bytes of each value differ, so a swapped byte order cannot pass unnoticed: A is stored
// as 44 33 22 11.
constexpr uint32_t A = 0x11223344, B = 0x55667788, C = 0x99aabbcc;

// Builds one packet by hand. With the control's top bit set, the low seven bits plus one give the
// length of a run of a single pixel; with it clear, they give the number of literal pixels that
// follow. So 0x81 with A means two A, and 0x01 with A, B means those two pixels.
Bytes packet(uint8_t control, std::initializer_list<uint32_t> pixels) {
  Bytes b{control};
  for (uint32_t p : pixels)
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(p >> (8 * i)));
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Five bytes a pixel is the worst case, one control byte and one pixel for each, so the buffer is
// sized for that and then cut to the length the encoder returns.
Bytes encodeRow(const Pixels& row) {
  Bytes out(5 * row.size());
  out.resize(size_t(RleEncodeRow(int(row.size()), row.data(), out.data())));
  return out;
}

// The low 24 bits hold the index, so no two pixels are equal at the sizes used here and the
// encoder finds no run except the closing one-pixel packet.
Pixels distinct(int n) {
  Pixels p(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) p[size_t(i)] = 0x01000000u * uint32_t(i % 200) + uint32_t(i);
  return p;
}

// Frames with runs and literals, as titles have them.
Pixels randomFrame(int w, int h, uint32_t seed) {
  // The standard fixes the output of mt19937 for a given seed, so a failing seed gives the same
  // frame again.
  std::mt19937 rng(seed);
  Pixels p(size_t(w) * size_t(h));
  for (size_t i = 0; i < p.size();) {
    const size_t run = rng() % 300 + 1;
    const bool same = rng() % 2;
    const uint32_t v = rng();
    // Noise is drawn from four values only, so neighbours are sometimes equal and short runs turn
    // up between the literals. The second condition cuts the last stretch at the end of the frame.
    for (size_t k = 0; k < run && i < p.size(); ++k, ++i) p[i] = same ? v : rng() % 4;
  }
  return p;
}

Bytes asBytes(const Pixels& p) {
  Bytes b(p.size() * 4);
  std::memcpy(b.data(), p.data(), b.size());
  return b;
}

// Overwrites four bytes in place, low byte first. The index is not checked, so at + 4 must not
// pass the end of the buffer.
void setU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

uint32_t getU32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  // The cast comes before the shift because a uint8_t promotes to int, where a top byte of 0x80 or
  // more would reach the sign bit.
  for (int i = 0; i < 4; ++i) v |= uint32_t(b[at + size_t(i)]) << (8 * i);
  return v;
}

// A failed write is recorded as a test failure, but the path is still returned and the caller goes
// on.
QString save(const test::TempHome& home, const QString& name, const Bytes& bytes) {
  const QString path = home.path(name);
  EXPECT_TRUE(test::writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               qsizetype(bytes.size()))));
  return path;
}

Bytes load(const QString& path) {
  const QByteArray b = test::readFile(path);
  return Bytes(b.begin(), b.end());
}

// An ANI32 file as our writer makes it, frames starting right after the table, cut at the end of
// its last frame (the writer's zero tail dropped) so that the fault cases can cut into frames.
Bytes ani32File(int w, int h, const std::vector<Pixels>& frames) {
  test::TempHome home;
  Ani32Writer writer;
  const QString path = home.path("f.ani32");
  EXPECT_TRUE(writer.open(path, w, h, int(frames.size()), 12 + 4 * frames.size()));
  for (const Pixels& f : frames) EXPECT_TRUE(writer.writeFrame(f.data()));
  EXPECT_TRUE(writer.finish());
  Bytes bytes = load(path);
  // The last table entry leads to the last frame's length word, and the file ends that many bytes
  // after the word. At least one frame is needed, or the index would wrap below zero.
  const uint32_t last = getU32(bytes, 12 + 4 * (frames.size() - 1));
  bytes.resize(last + 4 + getU32(bytes, last));
  return bytes;
}

// A file of two 4 x 2 frames whose second frame is broken: the file opens, the first frame
// decodes, the second fails.
void expectSecondFrameFails(const char* name, const Bytes& bytes, AnimationCodec codec,
                            const Pixels& first) {
  test::TempHome home;
  AnimationFile file;
  // ASSERT returns from this helper only, so the caller's loop still runs its remaining cases.
  ASSERT_TRUE(file.open(save(home, "f", bytes), codec)) << name;
  Pixels out(8);
  EXPECT_TRUE(file.readFrame(0, out.data())) << name;
  EXPECT_EQ(out, first) << name;
  EXPECT_FALSE(file.readFrame(1, out.data())) << name;
}

// The expected bytes show the rule: a pixel equal to its right neighbour goes into a run, any
// other into a literal, and the last pixel of the row gets a packet of its own. For 200 x A, 199
// pixels have an equal neighbour, giving runs of 128 and 71, then the final one.
TEST(RleEncodeRow, PacketsByteForByte) {
  struct Case {
    const char* name;
    Pixels row;
    Bytes expected;
  };
  Pixels many(200, A);
  const Pixels wide = distinct(130);
  Bytes wideExpected{0x7f};
  for (int i = 0; i < 128; ++i) {
    const Bytes p = packet(0, {wide[size_t(i)]});
    // packet() puts a control byte first; it is skipped here because the single 0x7f already
    // covers all 128 pixels.
    wideExpected.insert(wideExpected.end(), p.begin() + 1, p.end());
  }
  wideExpected = concat({wideExpected, packet(0x00, {wide[128]}), packet(0x80, {wide[129]})});
  const Case cases[] = {
      {"one pixel", {A}, packet(0x80, {A})},
      {"A A A", {A, A, A}, concat({packet(0x81, {A}), packet(0x80, {A})})},
      {"A A B", {A, A, B}, concat({packet(0x80, {A}), packet(0x00, {A}), packet(0x80, {B})})},
      {"A B C", {A, B, C}, concat({packet(0x01, {A, B}), packet(0x80, {C})})},
      // The worst case: 5 bytes a pixel.
      {"A A B B", {A, A, B, B},
       concat({packet(0x80, {A}), packet(0x00, {A}), packet(0x80, {B}), packet(0x80, {B})})},
      {"200 x A", many, concat({packet(0xff, {A}), packet(0xc6, {A}), packet(0x80, {A})})},
      {"130 different: literals of at most 128", wide, wideExpected},
  };
  for (const Case& c : cases) EXPECT_EQ(encodeRow(c.row), c.expected) << c.name;
}

TEST(RleFrame, RoundTripsAndStaysWithinFiveBytesAPixel) {
  for (const auto& [w, h] : {std::pair{1, 1}, {7, 3}, {64, 64}, {333, 17}}) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const Pixels frame = randomFrame(w, h, seed * 31 + uint32_t(w));
      // Exactly the promised worst case, so the encoder has no spare room to hide an overrun in.
      Bytes packed(5 * frame.size());
      const size_t used = rleEncodeFrame(frame.data(), w, h, packed.data());
      EXPECT_LE(used, packed.size());
      Pixels out(frame.size(), 0xdeadbeef);
      // The decoder sees only the bytes the encoder reported, so a count that is too small fails
      // here.
      ASSERT_TRUE(rleDecodeFrame(std::span(packed).first(used), out.data(), w, h));
      EXPECT_EQ(out, frame) << w << "x" << h << " seed " << seed;
    }
  }
}

// A 2 x 2 frame takes four pixels, counted without regard to row ends. Decoding stops when the
// frame is full: after three A, a run of six B gives one pixel, and a following 0x7f is not read
// as a literal of 128. Input that ends before the fourth pixel, or inside a pixel value, is a
// failure.
TEST(RleFrame, DecoderIsBoundedByItsInputAndTheFrame) {
  struct Case {
    const char* name;
    Bytes packets;
    bool ok;
    Pixels expected;  // 2 x 2
  };
  const Case cases[] = {
      {"a run over both rows", packet(0x83, {A}), true, {A, A, A, A}},
      {"a literal across the row end", concat({packet(0x00, {A}), packet(0x02, {B, C, A})}), true,
       {A, B, C, A}},
      {"pixels past the frame dropped", concat({packet(0x82, {A}), packet(0x85, {B})}), true,
       {A, A, A, B}},
      {"trailing bytes ignored", concat({packet(0x83, {A}), {0x7f}}), true, {A, A, A, A}},
      {"empty", {}, false, {}},
      {"packets end early", packet(0x82, {A}), false, {}},
      {"run value cut", Bytes{0x83, 1, 2, 3}, false, {}},
      {"literal cut", concat({packet(0x81, {A}), Bytes{0x01, 1, 2, 3, 4, 5}}), false, {}},
  };
  for (const Case& c : cases) {
    Pixels out(4);
    EXPECT_EQ(rleDecodeFrame(c.packets, out.data(), 2, 2), c.ok) << c.name;
    // After a refusal the output may be partly written, so it is compared only on success.
    if (c.ok) {
      EXPECT_EQ(out, c.expected) << c.name;
    }
  }
}

TEST(AnimationFile, ReadsBothKindsInAnyOrder) {
  test::TempHome home;
  const std::vector<Pixels> frames = {randomFrame(9, 5, 1), randomFrame(9, 5, 2),
                                      Pixels(45, 0), randomFrame(9, 5, 3)};
  std::vector<std::vector<uint8_t>> raw;
  for (const Pixels& f : frames) raw.push_back(asBytes(f));
  const QString paths[] = {save(home, "a.ani32", ani32File(9, 5, frames)),
                           save(home, "a.lmxani", test::lmxaniFile(9, 5, raw))};
  const AnimationCodec codecs[] = {AnimationCodec::RunLength, AnimationCodec::Huffman};
  for (int k = 0; k < 2; ++k) {
    AnimationFile file;
    ASSERT_TRUE(file.open(paths[k], codecs[k]));
    EXPECT_EQ(file.frameCount(), 4);
    EXPECT_EQ(file.width(), 9);
    EXPECT_EQ(file.height(), 5);
    // Going backwards and repeating frame 3 shows that a read does not depend on the one before
    // it.
    for (int i : {3, 0, 2, 1, 3}) {
      Pixels out(45, 0xdeadbeef);
      ASSERT_TRUE(file.readFrame(i, out.data())) << k << " frame " << i;
      EXPECT_EQ(out, frames[size_t(i)]) << k << " frame " << i;
    }
    Pixels out(45);
    EXPECT_FALSE(file.readFrame(4, out.data()));
    EXPECT_FALSE(file.readFrame(-1, out.data()));
    EXPECT_FALSE(file.readFrame(0, nullptr));
  }
}

TEST(AnimationFile, RefusesUnsoundHeaders) {
  const Bytes good = ani32File(4, 2, {Pixels(8, A), Pixels(8, B)});
  // Two frames make the table eight bytes long, so the first frame starts at 12 + 8 = 20. The
  // cases below rely on this when they patch the entries at 12 and 16.
  ASSERT_EQ(getU32(good, 12), 20u);
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  };
  // Each case changes one word of a sound file. An offset in the last three bytes leaves no room
  // for the frame's length word. With width 8192 the frame has 16384 pixels; even in runs of 128
  // at five bytes each that takes 640 bytes, far more than this file holds.
  const Case cases[] = {
      {"count 0xFFFFFFFF", 0, 0xffffffff},
      {"count past the file", 0, uint32_t(good.size() / 4)},
      {"width 0", 4, 0},
      {"width 8193", 4, 8193},
      {"height 0", 8, 0},
      {"height 0x80000000", 8, 0x80000000},
      {"offset past the end", 12, uint32_t(good.size())},
      {"offset in the last 3 bytes", 12, uint32_t(good.size() - 3)},
      {"offset inside the table", 16, 16},
      {"offset inside the header", 12, 0},
      // A few bytes cannot claim a frame far larger than the file.
      {"no frame fits", 4, 8192},
  };
  test::TempHome home;
  for (const Case& c : cases) {
    Bytes bad = good;
    setU32(bad, c.at, c.value);
    AnimationFile file;
    EXPECT_FALSE(file.open(save(home, "bad.ani32", bad), AnimationCodec::RunLength)) << c.name;
  }
  AnimationFile file;
  // Nothing, a header one byte short, a header whose two table entries are absent, and a table one
  // byte short of its end at 20.
  for (size_t n : {size_t{0}, size_t{11}, size_t{12}, size_t{19}}) {
    const Bytes prefix(good.begin(), good.begin() + ptrdiff_t(n));
    EXPECT_FALSE(file.open(save(home, "short.ani32", prefix), AnimationCodec::RunLength)) << n;
  }
  // No frames: a 12-byte file is a sound, empty container.
  Bytes empty(12, 0);
  setU32(empty, 4, 4);
  setU32(empty, 8, 2);
  // The same object has just refused several files, so this also shows that a failed open does not
  // spoil a later one.
  ASSERT_TRUE(file.open(save(home, "empty.ani32", empty), AnimationCodec::RunLength));
  EXPECT_EQ(file.frameCount(), 0);
  EXPECT_FALSE(file.open(home.path("missing.ani32"), AnimationCodec::RunLength));
  EXPECT_FALSE(file.open(home.root(), AnimationCodec::RunLength));
}

TEST(AnimationFile, RunLengthFrameFaultsFailTheFrameOnly) {
  const Pixels f0(8, A), f1 = {A, B, C, A, B, C, A, B};
  const Bytes good = ani32File(4, 2, {f0, f1});
  // Entry 1 of the offset table, at 12 + 4. It points to the length word that the cases overwrite.
  const size_t second = getU32(good, 16);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  auto withL = [&](uint32_t length) {
    Bytes b = good;
    setU32(b, second, length);
    return b;
  };
  const uint32_t l1 = getU32(good, second);
  // Eight pixels allow at most 40 bytes, so 41 is the first length refused. The padding makes sure
  // it is this bound that fails and not the end of the file.
  Bytes longL = withL(41);  // with bytes enough in the file behind it
  longL.resize(longL.size() + 16);
  Bytes early = good;
  setU32(early, second, 5);  // one packet: the frame is not full
  const Case cases[] = {
      {"L past the file", withL(l1 + 1)},
      {"L 0", withL(0)},
      {"L above 5 bytes a pixel", longL},
      {"packets end early", early},
      {"cut inside the last frame", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases)
    expectSecondFrameFails(c.name, c.bytes, AnimationCodec::RunLength, f0);
}

// An LMXANI frame record is two words and then the Huffman block: H, half the decoded byte count,
// and L, the block's length. Eight pixels are 32 bytes, hence H is 16. A damaged record must fail
// its own frame and leave the first one readable.
TEST(AnimationFile, HuffmanFrameFaultsFailTheFrameOnly) {
  const Pixels f0(8, A), f1 = {A, B, C, A, B, C, A, B};
  const Bytes good = test::lmxaniFile(4, 2, {asBytes(f0), asBytes(f1)});
  const size_t second = getU32(good, 16);
  const uint32_t h = getU32(good, second), l = getU32(good, second + 4);
  ASSERT_EQ(h, 16u);
  auto with = [&](size_t at, uint32_t v) {
    Bytes b = good;
    setU32(b, second + at, v);
    return b;
  };
  // The block one byte shorter, the file shortened with it: the decode stops short.
  Bytes shortBlock = with(4, l - 1);
  shortBlock.pop_back();
  // A whole block that decodes to fewer bytes than 2H.
  Bytes shortFrame(good.begin(), good.begin() + ptrdiff_t(second));
  const Bytes all = asBytes(f1);
  // 24 of the frame's 32 bytes. The block is complete in itself and L matches it, so only the
  // decoded length can give the fault away.
  const Bytes fewer(all.begin(), all.begin() + 24);
  const std::vector<uint8_t> fewerBlock = test::huffmanEncodeBlock(fewer);
  shortFrame.resize(second + 8);
  setU32(shortFrame, second, h);
  setU32(shortFrame, second + 4, uint32_t(fewerBlock.size()));
  shortFrame.insert(shortFrame.end(), fewerBlock.begin(), fewerBlock.end());
  // For eight pixels the bound is 64 + 1024 = 1088, and 1089 is one past it.
  Bytes longL = with(4, 8 * 8 + 1024 + 1);  // past the bound, with bytes enough behind it
  longL.resize(longL.size() + 2048);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Doubling 0x80000010 gives 0x100000020, which is 32 when cut to 32 bits and would match the
  // frame, so the comparison has to be made in a wider type. The last case keeps all of H but only
  // half of L.
  const Case cases[] = {
      {"L above the bound", longL},
      {"2H above the frame", with(0, h + 1)},
      {"2H below the frame", with(0, h - 1)},
      {"H whose double wraps to the frame in 32 bits", with(0, 0x80000000u + 16)},
      {"L past the file", with(4, l + 1)},
      {"L 0", with(4, 0)},
      {"block cut by a byte", shortBlock},
      {"block of fewer bytes", shortFrame},
      {"record header cut", Bytes(good.begin(), good.begin() + ptrdiff_t(second + 6))},
  };
  for (const Case& c : cases)
    expectSecondFrameFails(c.name, c.bytes, AnimationCodec::Huffman, f0);
}

TEST(Ani32Writer, LayoutWithRoomForSkippedFrames) {
  test::TempHome home;
  const QString path = home.path("seq.ani32");
  const Pixels f0 = {A, A, B}, f1 = {C, C, C};
  Ani32Writer writer;
  // Room for 3 frames and the gap the sequence writer leaves; only 2 are written.
  ASSERT_TRUE(writer.open(path, 3, 1, 3, 20 + 4 * 3));
  EXPECT_FALSE(QFile::exists(path));  // nothing replaces the target before finish()
  ASSERT_TRUE(writer.writeFrame(f0.data()));
  ASSERT_TRUE(writer.writeFrame(f1.data()));
  ASSERT_TRUE(writer.finish());
  // The count is 2, the frames written, not the 3 there was room for; the unused entry and the gap
  // stay zero. The first frame starts at 20 + 12 = 32 and packs into 15 bytes, so the second
  // starts at 32 + 4 + 15 = 51.
  Bytes expected = concat({
      {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 32, 0, 0, 0, 51, 0, 0, 0},
      Bytes(12, 0),
      {15, 0, 0, 0},
      encodeRow(f0),
      {10, 0, 0, 0},
      encodeRow(f1),
  });
  // Frames shorter than 256 bytes: the file keeps the length it was given at the start.
  expected.resize(20 + 4 * 3 + 256, 0);
  EXPECT_EQ(load(path), expected);
  // Hidden files are listed too, so a temporary file left beside the target would show.
  EXPECT_EQ(QDir(home.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"seq.ani32"});
}

TEST(Ani32Writer, FileIsAtLeast256BytesPastTheTable) {
  test::TempHome home;
  struct Case {
    const char* name;
    int width;
    size_t expectedLength;  // 0: the end of the frames
  };
  // One frame of 1 pixel stays inside the 256 bytes; 300 distinct pixels pass them.
  const Case cases[] = {{"short frames", 1, 20 + 4 + 256}, {"long frames", 300, 0}};
  for (const Case& c : cases) {
    const QString path = home.path(QString("%1.ani32").arg(c.width));
    Pixels frame(static_cast<size_t>(c.width));
    for (size_t i = 0; i < frame.size(); ++i)
      frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 7919);
    Ani32Writer writer;
    ASSERT_TRUE(writer.open(path, c.width, 1, 1, 20 + 4)) << c.name;
    ASSERT_TRUE(writer.writeFrame(frame.data())) << c.name;
    ASSERT_TRUE(writer.finish()) << c.name;
    const Bytes bytes = load(path);
    // Header and one table entry take 24 bytes and the length word 4. One pixel packs into 5 bytes
    // and ends at 33, inside the 280-byte minimum. The 300 distinct pixels take 1204 bytes and end
    // at 1232, which then is the file's length.
    const size_t frameEnd = 24 + 4 + encodeRow(frame).size();
    EXPECT_EQ(bytes.size(), c.expectedLength ? c.expectedLength : frameEnd) << c.name;
    if (!c.expectedLength) {
      ASSERT_GT(frameEnd, size_t{20 + 4 + 256}) << "the case must pass the slack";
    }
  }
}

TEST(Ani32Writer, FailuresAreReported) {
  test::TempHome home;
  const Pixels f(4, A);
  ASSERT_TRUE(test::writeFile(home.path("plain"), "x"));
  Ani32Writer writer;
  // The parent of this path is an ordinary file, so nothing can be created below it. The two calls
  // that follow must then report failure as well.
  EXPECT_FALSE(writer.open(home.path("plain/a.ani32"), 2, 2, 1, 16));
  EXPECT_FALSE(writer.writeFrame(f.data()));
  EXPECT_FALSE(writer.finish());
  // Two frames need 12 + 8 = 20 bytes before the first frame, and 16 are offered.
  EXPECT_FALSE(writer.open(home.path("a.ani32"), 2, 2, 2, 16));  // no room for the table
  EXPECT_FALSE(writer.open(home.path("a.ani32"), 0, 2, 1, 16));
  EXPECT_FALSE(writer.open(home.path("a.ani32"), 8193, 2, 1, 16));
  {
    // The inner scope destroys the writer without finish(), after which the directory listing
    // below must show no trace of its file.
    Ani32Writer dropped;
    ASSERT_TRUE(dropped.open(home.path("dropped.ani32"), 2, 2, 1, 16));
    ASSERT_TRUE(dropped.writeFrame(f.data()));
    EXPECT_FALSE(dropped.writeFrame(f.data()));  // the table is full
  }
  EXPECT_EQ(QDir(home.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
}

TEST(Ani32Writer, WriteErrorFailsTheFileAndKeepsTheOldOne) {
  test::TempHome home;
  const QString path = home.path("seq.ani32");
  ASSERT_TRUE(test::writeFile(path, "old"));
  const Pixels frame = distinct(64 * 64);  // about 16 KiB a frame
  // A file-size limit makes a write fail part of the way, as a full disk would.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Passing the size limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write return an error that the writer can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards. At about 16.5 KB
  // a frame, two frames fit in 40000 bytes and the third crosses the limit.
  small.rlim_cur = 40000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Starts as true so that a failed open, which never reaches finish(), fails the check below
  // instead of passing for a write error.
  bool finished = true;
  {
    Ani32Writer writer;
    if (writer.open(path, 64, 64, 8, 44)) {
      // The single results are not checked, since buffering may delay the error; finish() has to
      // report it in any case.
      for (int i = 0; i < 8; ++i) writer.writeFrame(frame.data());
      finished = writer.finish();
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the handler belong to the whole process, so both go back before the checks and
  // before other tests write files.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(finished);
  EXPECT_EQ(test::readFile(path), "old");
  EXPECT_EQ(QDir(home.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"seq.ani32"});
}

TEST(Ani32Writer, StopsBeforeOffsetsPassTheirReach) {
  test::TempHome home;
  const QString path = home.path("big.ani32");
  const uint64_t first = 0xffffffffull - 3000;  // the room before it stays a hole in the file
  const Pixels frame = distinct(256);  // about 1 KiB a frame
  Ani32Writer writer;
  ASSERT_TRUE(writer.open(path, 16, 16, 10, first));
  int written = 0;
  while (writer.writeFrame(frame.data())) ++written;
  // Running out of 32-bit offsets makes writeFrame return false without marking the writer as
  // failed, so the frames already written can still be finished.
  EXPECT_FALSE(writer.failed());
  EXPECT_GE(written, 1);
  // Only 3000 bytes lie between the first frame and the largest offset, so at roughly 1 KB a frame
  // the writer must stop well before its 10 places are used.
  EXPECT_LT(written, 10);
  ASSERT_TRUE(writer.finish());
  EXPECT_LE(QFileInfo(path).size(), qint64{0xffffffff});
  AnimationFile file;
  ASSERT_TRUE(file.open(path, AnimationCodec::RunLength));
  ASSERT_EQ(file.frameCount(), written);
  Pixels out(frame.size());
  // The last frame lies just below 4 GiB, so a reader that held offsets as signed 32-bit numbers
  // would fail here.
  ASSERT_TRUE(file.readFrame(written - 1, out.data()));
  EXPECT_EQ(out, frame);
}

TEST(HuffmanDecompressBlock, StatusAndLength) {
  const Bytes data = test::titleFrame(32, 8, 3);
  const std::vector<uint8_t> block = test::huffmanEncodeBlock(data);
  Bytes out(data.size());
  int n = int(out.size());
  EXPECT_EQ(HuffmanDecompressBlock(block.data(), int(block.size()), out.data(), &n), kPixelOk);
  EXPECT_EQ(n, int(data.size()));
  EXPECT_EQ(out, data);
  // The length is both input and output: the room in the buffer before the call, the bytes
  // produced after it. It is therefore set again before the next call.
  n = int(out.size());
  EXPECT_EQ(HuffmanDecompressBlock(nullptr, 4, out.data(), &n), kPixelNullPointer);
  EXPECT_EQ(HuffmanDecompressBlock(block.data(), int(block.size()), nullptr, &n),
            kPixelNullPointer);
}

}  // namespace
}  // namespace orvella

namespace orvella {
namespace {

// Covers title frames, run-heavy frames, the smallest possible frame and frames of one colour.
// What is decoded is the bytes keptSeed returns, so a seed that no longer gives its pixels in
// either container fails here.
TEST(AnimationFuzzSeeds, DecodeToTheirPixels) {
  struct Seed {
    const char* name;
    int w, h;
    std::vector<Pixels> frames;
  };
  auto title = [](int w, int h, uint32_t seed) {
    const Bytes b = test::titleFrame(w, h, seed);
    Pixels p(b.size() / 4);
    std::memcpy(p.data(), b.data(), b.size());
    return p;
  };
  const Seed seeds[] = {
      {"title", 48, 16, {title(48, 16, 1), title(48, 16, 2)}},
      {"runs", 20, 10, {randomFrame(20, 10, 1), randomFrame(20, 10, 2), randomFrame(20, 10, 3)}},
      {"one-pixel", 1, 1, {Pixels{A}}},
      {"uniform", 8, 8, {Pixels(64, 0), Pixels(64, B)}},
  };
  test::TempHome home;
  for (const Seed& s : seeds) {
    std::vector<std::vector<uint8_t>> raw;
    for (const Pixels& f : s.frames) raw.push_back(asBytes(f));
    // ANI32 as our writer makes it, with unused room after the table; LMXANI from the encoder.
    Ani32Writer writer;
    const QString made = home.path("made.ani32");
    ASSERT_TRUE(writer.open(made, s.w, s.h, int(s.frames.size()),
                            20 + 4 * s.frames.size() + 16));
    for (const Pixels& f : s.frames) ASSERT_TRUE(writer.writeFrame(f.data()));
    ASSERT_TRUE(writer.finish());
    // The order matches that of the codecs below, since one index picks both.
    const Bytes kept[] = {test::keptSeed("ani32", s.name, load(made)),
                          test::keptSeed("lmxani", s.name, test::lmxaniFile(s.w, s.h, raw))};
    const AnimationCodec codecs[] = {AnimationCodec::RunLength, AnimationCodec::Huffman};
    for (int k = 0; k < 2; ++k) {
      AnimationFile file;
      ASSERT_TRUE(file.open(save(home, "kept", kept[k]), codecs[k])) << s.name;
      ASSERT_EQ(file.frameCount(), int(s.frames.size())) << s.name;
      for (size_t i = 0; i < s.frames.size(); ++i) {
        Pixels out(s.frames[i].size());
        EXPECT_TRUE(file.readFrame(int(i), out.data())) << s.name << " " << k;
        EXPECT_EQ(out, s.frames[i]) << s.name << " " << k << " frame " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvella
