#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixel/pixel.h"
#include "tests/pixel/pixel_test_support.h"
#include "tests/support/lmxani_encoder.h"
#include "tests/support/title_frame.h"

namespace orvella::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Owns a decoder state.
struct Decoder {
  explicit Decoder(const CodeLengths& lengths)
      : status(HuffmanCreateDecoder(lengths.data(), &state)) {}
  ~Decoder() { AlignedFree(state); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Decodes src into at most capacity bytes, appended to out.
  PixelStatus decode(const Bytes& src, int capacity, Bytes* out) {
    Bytes dst(static_cast<size_t>(capacity));
    int n = capacity;
    const PixelStatus s =
        HuffmanDecode(src.data(), static_cast<int>(src.size()), dst.data(), &n, state);
    if (n < 0 || n > capacity) ADD_FAILURE() << "dstLength " << n << " for capacity " << capacity;
    out->insert(out->end(), dst.begin(), dst.begin() + std::min(std::max(n, 0), capacity));
    return s;
  }

  HuffmanDecoderState* state = nullptr;
  PixelStatus status;
};

CodeLengths lengthsOf(std::initializer_list<std::pair<int, int>> symbolLengths) {
  CodeLengths l{};
  for (auto [s, len] : symbolLengths) l[s] = len;
  return l;
}

// Unpacks the table at the head of block, decodes the rest; the decoded bytes or the status.
struct BlockResult {
  PixelStatus status;
  Bytes out;
};

BlockResult decodeBlock(const Bytes& block, int capacity) {
  CodeLengths lengths{};
  int tableBytes = static_cast<int>(block.size());
  BlockResult r{HuffmanUnpackCodeLengths(block.data(), &tableBytes, lengths.data()), {}};
  if (r.status != kPixelOk) return r;
  Decoder d(lengths);
  if ((r.status = d.status) != kPixelOk) return r;
  r.status = d.decode(Bytes(block.begin() + tableBytes, block.end()), capacity, &r.out);
  return r;
}

Bytes randomBytes(size_t n, uint32_t seed, int alphabet = 256) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(rng() % alphabet);
  return b;
}

// Lengths for counts that follow the Fibonacci numbers: an unlimited Huffman tree over them would
// be 39 deep, so the codes run up to the length limit.
CodeLengths skewedLengths(int maxLength) {
  std::array<uint64_t, 256> counts{};
  uint64_t a = 1, b = 1;
  for (int s = 0; s < 40; ++s) {
    counts[s * 6 + 5] = a;
    const uint64_t c = a + b;
    a = b;
    b = c;
  }
  return huffmanCodeLengths(counts, maxLength);
}

// Random bytes among those that have a code, every one as likely.
Bytes bytesWithCodes(const CodeLengths& lengths, size_t n, uint32_t seed) {
  Bytes symbols;
  for (int s = 0; s < 256; ++s)
    if (lengths[s]) symbols.push_back(static_cast<uint8_t>(s));
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& x : out) x = symbols[rng() % symbols.size()];
  return out;
}

int maxLengthOf(const CodeLengths& l) { return *std::max_element(l.begin(), l.end()); }

TEST(Huffman, StatusesInCheckOrder) {
  int lengths[256] = {};
  const uint8_t byte = 0x11;
  int n = 1;
  EXPECT_EQ(HuffmanUnpackCodeLengths(nullptr, &n, lengths), kPixelNullPointer);
  EXPECT_EQ(HuffmanUnpackCodeLengths(&byte, nullptr, lengths), kPixelNullPointer);
  EXPECT_EQ(HuffmanUnpackCodeLengths(&byte, &n, nullptr), kPixelNullPointer);
  n = 0;
  EXPECT_EQ(HuffmanUnpackCodeLengths(&byte, &n, lengths), kPixelBadSize);
  n = 1;  // two lengths of 1, then the table runs out
  EXPECT_EQ(HuffmanUnpackCodeLengths(&byte, &n, lengths), kPixelBadSize);

  HuffmanDecoderState* state = nullptr;
  EXPECT_EQ(HuffmanCreateDecoder(nullptr, &state), kPixelNullPointer);
  EXPECT_EQ(HuffmanCreateDecoder(lengths, nullptr), kPixelNullPointer);
  struct Case {
    const char* name;
    CodeLengths lengths;
    PixelStatus status;
  };
  const Case cases[] = {
      {"length 33", lengthsOf({{0, 1}, {1, 1}, {9, 33}}), kPixelBadCodeLength},
      {"length -1", lengthsOf({{0, 1}, {1, 1}, {9, -1}}), kPixelBadCodeLength},
      {"no symbols", lengthsOf({}), kPixelBadCodeSet},
      {"three of length 1", lengthsOf({{0, 1}, {1, 1}, {2, 1}}), kPixelBadCodeSet},
      {"five of length 2", lengthsOf({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}), kPixelBadCodeSet},
      {"two of length 1 and 254 of length 32",
       [] {
         CodeLengths l{};
         l.fill(32);
         l[0] = l[1] = 1;
         return l;
       }(),
       kPixelBadCodeSet},
      // 000 would be the code of 3 and a prefix of 00000, the code of 5.
      {"shorter code a prefix", lengthsOf({{3, 3}, {5, 5}}), kPixelBadCodeSet},
      {"single symbol", lengthsOf({{77, 1}}), kPixelOk},
      {"single long symbol", lengthsOf({{77, 32}}), kPixelOk},
      {"incomplete at the top", lengthsOf({{1, 2}, {2, 2}, {3, 2}}), kPixelOk},
  };
  for (const Case& c : cases) {
    HuffmanDecoderState* st = nullptr;
    EXPECT_EQ(HuffmanCreateDecoder(c.lengths.data(), &st), c.status) << c.name;
    EXPECT_EQ(st == nullptr, c.status != kPixelOk) << c.name;
    AlignedFree(st);
  }

  Decoder d(lengthsOf({{1, 1}, {2, 1}}));
  ASSERT_EQ(d.status, kPixelOk);
  uint8_t out[4];
  int cap = 4;
  EXPECT_EQ(HuffmanDecode(nullptr, 1, out, &cap, d.state), kPixelNullPointer);
  EXPECT_EQ(HuffmanDecode(&byte, 1, nullptr, &cap, d.state), kPixelNullPointer);
  EXPECT_EQ(HuffmanDecode(&byte, 1, out, nullptr, d.state), kPixelNullPointer);
  EXPECT_EQ(HuffmanDecode(&byte, 1, out, &cap, nullptr), kPixelNullPointer);
  EXPECT_EQ(HuffmanDecode(&byte, 0, out, &cap, d.state), kPixelBadSize);
  cap = 0;
  EXPECT_EQ(HuffmanDecode(&byte, 1, out, &cap, d.state), kPixelBadSize);
}

// Escapes to every bank, a bank that stays for the values after it, repeat counts with and
// without an escape, and the end at 256 lengths although a repeat count would be due.
TEST(Huffman, UnpacksHandMadeTable) {
  const Bytes table = {0x00, 0x38, 0x88, 0x51, 0x11, 0xFC, 0xD1, 0x1F, 0xCD, 0x11,
                       0xFC, 0xD1, 0x1F, 0xCD, 0x11, 0xFC, 0xD1, 0x1F, 0xCD, 0x11};
  // nibbles 0 0 3: five zeros (the first length counts as equal to a previous 0);
  // 8 8 8 5: eight eights; 1 1 1, escape 15 and 12: 41 ones, the bank now 26;
  // five times escape 13, 1, 1, escape 15, 12: 40 ones each; escape 13, 1, 1: the last two.
  Bytes withTail = table;
  withTail.push_back(0x77);
  int n = static_cast<int>(withTail.size());
  CodeLengths got{};
  ASSERT_EQ(HuffmanUnpackCodeLengths(withTail.data(), &n, got.data()), kPixelOk);
  EXPECT_EQ(n, 20);
  CodeLengths want{};
  for (int s = 5; s < 13; ++s) want[s] = 8;
  for (int s = 13; s < 256; ++s) want[s] = 1;
  EXPECT_EQ(got, want);

  // Every shorter table fails and leaves the lengths alone.
  for (int len = 1; len < 20; ++len) {
    CodeLengths untouched;
    untouched.fill(-7);
    n = len;
    EXPECT_EQ(HuffmanUnpackCodeLengths(table.data(), &n, untouched.data()), kPixelBadSize) << len;
    EXPECT_EQ(untouched[0], -7);
    EXPECT_EQ(n, len);
  }
}

TEST(Huffman, EncoderTablesUnpackToTheirLengths) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    CodeLengths lengths{};
    // Runs of equal lengths of every size, and values from every bank.
    for (int s = 0; s < 256;) {
      const int run = 1 + static_cast<int>(rng() % (round % 2 ? 60 : 4));
      const int value = static_cast<int>(rng() % 33);
      for (int i = 0; i < run && s < 256; ++i) lengths[s++] = value;
    }
    const Bytes packed = packCodeLengths(lengths);
    Bytes padded = packed;
    padded.push_back(0xEE);
    int n = static_cast<int>(padded.size());
    CodeLengths got{};
    ASSERT_EQ(HuffmanUnpackCodeLengths(padded.data(), &n, got.data()), kPixelOk) << round;
    EXPECT_EQ(n, static_cast<int>(packed.size())) << round;
    EXPECT_EQ(got, lengths) << round;
  }
}

TEST(Huffman, SingleSymbolDecodesZeroBitsUpToCapacity) {
  Decoder d(lengthsOf({{77, 1}}));
  ASSERT_EQ(d.status, kPixelOk);
  Bytes out;
  EXPECT_EQ(d.decode({0, 0, 0}, 20, &out), kPixelOk);
  EXPECT_EQ(out, Bytes(20, 77));

  Decoder all(lengthsOf({{77, 1}}));
  out.clear();
  EXPECT_EQ(all.decode({0, 0, 0}, 100, &out), kPixelOk);
  EXPECT_EQ(out, Bytes(24, 77));

  // A 1 bit is no code of this set.
  Decoder bad(lengthsOf({{77, 1}}));
  out.clear();
  EXPECT_EQ(bad.decode({0x01}, 100, &out), kPixelBadCode);
  EXPECT_EQ(out, Bytes(7, 77));
}

TEST(Huffman, HigherSymbolGetsTheLowerCode) {
  Decoder d(lengthsOf({{10, 1}, {200, 1}}));
  ASSERT_EQ(d.status, kPixelOk);
  Bytes out;
  EXPECT_EQ(d.decode({0b01100000}, 4, &out), kPixelOk);
  EXPECT_EQ(out, (Bytes{200, 10, 10, 200}));
  EXPECT_EQ(canonicalCodes(lengthsOf({{10, 1}, {200, 1}}))[200], 0u);
}

TEST(Huffman, GapInIncompleteSetIsABadCode) {
  // Codes 00 (3), 01 (2), 10 (1); 11 is none.
  Decoder d(lengthsOf({{1, 2}, {2, 2}, {3, 2}}));
  ASSERT_EQ(d.status, kPixelOk);
  Bytes out;
  EXPECT_EQ(d.decode({0b00011011}, 10, &out), kPixelBadCode);
  EXPECT_EQ(out, (Bytes{3, 2, 1}));
}

TEST(Huffman, CodeCutAtTheEndWaitsForTheNextCall) {
  // Codes 000 (5), 001 (4), 010 (3), 011 (2), 100 (1); 101, 110 and 111 are none.
  const CodeLengths lengths = lengthsOf({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}});
  Decoder d(lengths);
  ASSERT_EQ(d.status, kPixelOk);
  Bytes out;
  EXPECT_EQ(d.decode({0b00000110}, 10, &out), kPixelOk);  // 000 001 and 10 left over
  EXPECT_EQ(out, (Bytes{5, 4}));
  EXPECT_EQ(d.decode({0b00000000}, 10, &out), kPixelOk);  // 100 000 000 and 0 left over
  EXPECT_EQ(out, (Bytes{5, 4, 1, 5, 5}));

  // A cut 11 waits too: only a whole value of the longest length is surely no code.
  Decoder cut(lengths);
  out.clear();
  EXPECT_EQ(cut.decode({0b00000111}, 10, &out), kPixelOk);
  EXPECT_EQ(out, (Bytes{5, 4}));
  EXPECT_EQ(cut.decode({0b00000000}, 10, &out), kPixelBadCode);
}

// A stream cut short decodes what it holds, returns success and says how much: the caller must
// compare *dstLength with the size it expects.
TEST(Huffman, StreamEndingEarlyReportsWhatItProduced) {
  const Bytes data = randomBytes(5000, 9, 40);
  const CodeLengths lengths = huffmanCodeLengths(data);
  const Bytes table = packCodeLengths(lengths);
  const Bytes bits = huffmanEncodeBits(data, lengths);
  for (size_t kept : {size_t{1}, size_t{100}, bits.size() / 2, bits.size() - 1}) {
    Bytes block = table;
    block.insert(block.end(), bits.begin(), bits.begin() + kept);
    const BlockResult r = decodeBlock(block, 5000);
    ASSERT_EQ(r.status, kPixelOk) << kept;
    EXPECT_LT(r.out.size(), data.size()) << kept;
    EXPECT_TRUE(std::equal(r.out.begin(), r.out.end(), data.begin())) << kept;
  }
}

struct RoundTrip {
  std::string name;
  Bytes data;
  CodeLengths lengths;
};

RoundTrip fromData(std::string name, Bytes data, int maxLength = 32) {
  const CodeLengths lengths = huffmanCodeLengths(data, maxLength);
  return {std::move(name), std::move(data), lengths};
}

RoundTrip longCodes(std::string name, int maxLength, uint32_t seed) {
  const CodeLengths lengths = skewedLengths(maxLength);
  return {std::move(name), bytesWithCodes(lengths, 20000, seed), lengths};
}

std::vector<RoundTrip> roundTrips() {
  return {
      fromData("uniform bytes", randomBytes(20000, 1)),
      fromData("few symbols", randomBytes(20000, 2, 3)),
      fromData("one symbol", Bytes(1000, 42)),
      fromData("title frame", titleFrame(320, 180, 6)),
      longCodes("lengths up to 32", 32, 3),
      longCodes("lengths up to 11", 11, 4),
      longCodes("lengths up to 17", 17, 5),
  };
}

TEST(Huffman, EncoderRoundTripsInEveryVariant) {
  for (const RoundTrip& t : roundTrips()) {
    Bytes block = packCodeLengths(t.lengths);
    const Bytes bits = huffmanEncodeBits(t.data, t.lengths);
    block.insert(block.end(), bits.begin(), bits.end());
    for (int v : supportedVariants()) {
      VariantScope scope(v);
      const BlockResult r = decodeBlock(block, static_cast<int>(t.data.size()));
      EXPECT_EQ(r.status, kPixelOk) << t.name << " variant " << v;
      EXPECT_EQ(r.out, t.data) << t.name << " variant " << v;
    }
  }
  EXPECT_EQ(maxLengthOf(skewedLengths(32)), 32);
  EXPECT_EQ(maxLengthOf(skewedLengths(11)), 11);
  const Bytes frame = titleFrame(64, 36, 1);
  EXPECT_EQ(decodeBlock(huffmanEncodeBlock(frame), static_cast<int>(frame.size())).out, frame);
}

uint32_t u32At(const Bytes& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

// The whole-file writer the animation tests build their inputs with: frame count, size, offsets,
// then records of half the decoded size, the block length and the block.
TEST(Huffman, EncoderFileHoldsDecodableFrameRecords) {
  const std::vector<Bytes> frames = {titleFrame(40, 30, 1), Bytes(40 * 30 * 4, 0),
                                     titleFrame(40, 30, 2)};
  const Bytes file = lmxaniFile(40, 30, frames);
  ASSERT_GE(file.size(), 24u);
  EXPECT_EQ(u32At(file, 0), 3u);
  EXPECT_EQ(u32At(file, 4), 40u);
  EXPECT_EQ(u32At(file, 8), 30u);
  size_t expectedAt = 24;
  for (size_t k = 0; k < frames.size(); ++k) {
    const size_t at = u32At(file, 12 + 4 * k);
    EXPECT_EQ(at, expectedAt) << k;
    ASSERT_LE(at + 8, file.size()) << k;
    EXPECT_EQ(u32At(file, at), 40u * 30 * 2) << k;
    const size_t length = u32At(file, at + 4);
    ASSERT_LE(at + 8 + length, file.size()) << k;
    const BlockResult r = decodeBlock(Bytes(file.begin() + at + 8, file.begin() + at + 8 + length),
                                      40 * 30 * 4);
    EXPECT_EQ(r.status, kPixelOk) << k;
    EXPECT_EQ(r.out, frames[k]) << k;
    expectedAt = at + 8 + length;
  }
  EXPECT_EQ(expectedAt, file.size());
}

// The bit state carries over: a stream split at any byte decodes to the same bytes.
TEST(Huffman, StreamSplitAtEveryByte) {
  for (const RoundTrip& t : roundTrips()) {
    const Bytes data(t.data.begin(), t.data.begin() + 300);
    const Bytes bits = huffmanEncodeBits(data, t.lengths);
    const int size = static_cast<int>(data.size());
    for (size_t k = 1; k < bits.size(); ++k) {
      Decoder d(t.lengths);
      Bytes out;
      ASSERT_EQ(d.decode(Bytes(bits.begin(), bits.begin() + k), size, &out), kPixelOk);
      ASSERT_EQ(d.decode(Bytes(bits.begin() + k, bits.end()), size - static_cast<int>(out.size()),
                         &out),
                kPixelOk);
      ASSERT_EQ(out, data) << t.name << " split at " << k;
    }
  }
}

}  // namespace
}  // namespace orvella::test
