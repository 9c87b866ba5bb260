// Canonical Huffman decoder for byte streams (256 symbols, code lengths 1..32); included once per
// variant with KERNEL_NS set. The decoder is scalar, so one build serves every column.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "pixel/pixel.h"

#ifndef ORVELLA_PIXEL_HUFFMAN_STATE
#define ORVELLA_PIXEL_HUFFMAN_STATE

// The next this many bits give up to four whole codes in one look-up; a longer code is found by
// the canonical search.
inline constexpr int kHuffmanFastBits = 12;

struct HuffmanDecoderState {
  // Per length L: the first code, left-aligned to the longest length; the number of symbols; the
  // index in sortedSymbols of the first of them.
  uint32_t firstCode[33];
  int32_t count[33];
  int32_t groupStart[33];
  uint8_t sortedSymbols[256];  // in the order the codes were given
  int32_t minLength;
  int32_t maxLength;
  // Indexed by the next kHuffmanFastBits bits: the symbols of the whole codes they start with (the
  // first in the low byte, at most four), then in the bytes above: how many, their bits, and the
  // length of the first. No code at all: 0.
  uint64_t fast[1 << kHuffmanFastBits];
  // Undecoded bits, the next one at bit 63; every bit below the valid ones is zero.
  uint64_t bits;
  int32_t bitCount;
};

#endif

namespace KERNEL_NS {
namespace huffman {

static constexpr int kMaxLength = 32;

// The canonical search for the code at the top of a value of maxLength bits: its length, and its
// symbol in *symbol; 0 when the value starts with no code of the set.
static inline int findCode(const HuffmanDecoderState& st, uint32_t value, uint8_t* symbol) {
  for (int len = st.minLength; len <= st.maxLength; ++len) {
    if (st.firstCode[len] > value) continue;
    const uint32_t index = (value - st.firstCode[len]) >> (st.maxLength - len);
    if (index >= static_cast<uint32_t>(st.count[len])) return 0;
    *symbol = st.sortedSymbols[st.groupStart[len] + index];
    return len;
  }
  return 0;
}

static inline uint64_t loadBigEndian64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

struct FastEntry {
  uint64_t e;
  int count() const { return static_cast<int>(e >> 32 & 0xff); }
  int bits() const { return static_cast<int>(e >> 40 & 0xff); }
  int firstLength() const { return static_cast<int>(e >> 48 & 0xff); }
};

static inline FastEntry fastEntry(const HuffmanDecoderState& st, uint64_t bits) {
  return {st.fast[bits >> (64 - kHuffmanFastBits)]};
}

// One symbol from the top of bits: its length, or 0 for no code of the set.
static inline int decodeOne(const HuffmanDecoderState& st, uint64_t bits, uint8_t* symbol) {
  const FastEntry f = fastEntry(st, bits);
  if (f.count()) {
    *symbol = static_cast<uint8_t>(f.e);
    return f.firstLength();
  }
  return findCode(st, static_cast<uint32_t>(bits >> (64 - st.maxLength)), symbol);
}

// The codes that lie whole in the first kHuffmanFastBits bits of prefix.
static inline uint64_t makeFastEntry(const HuffmanDecoderState& st, uint32_t prefix) {
  uint64_t symbols = 0;
  int count = 0, used = 0, first = 0;
  while (count < 4 && used < kHuffmanFastBits) {
    // The bits after the ones used, padded with zeros to the longest length.
    const uint64_t rest = uint64_t{prefix} << (64 - kHuffmanFastBits + used);
    uint8_t symbol = 0;
    const int len = findCode(st, static_cast<uint32_t>(rest >> (64 - st.maxLength)), &symbol);
    if (!len || used + len > kHuffmanFastBits) break;
    symbols |= uint64_t{symbol} << (8 * count);
    if (!count) first = len;
    ++count;
    used += len;
  }
  if (!count) return 0;
  return symbols | uint64_t(count) << 32 | uint64_t(used) << 40 | uint64_t(first) << 48;
}

}  // namespace huffman

static inline PixelStatus huffmanUnpackCodeLengths(const uint8_t* src, int* srcLength,
                                                   int codeLength[256]) {
  if (!src || !srcLength || !codeLength) return kPixelNullPointer;
  if (*srcLength < 1) return kPixelBadSize;
  const int64_t nibbles = int64_t{*srcLength} * 2;
  int64_t pos = 0;
  int bank = 0;
  // A value: a nibble plus the bank; an escape nibble (13, 14, 15) first sets the bank to 0, 13
  // or 26 for this value and the ones after it.
  auto nextValue = [&](int* value) {
    int nibble = 0;
    for (int i = 0;; ++i) {
      if (pos >= nibbles) return false;
      const uint8_t b = src[pos >> 1];
      nibble = (pos & 1) ? (b & 15) : (b >> 4);
      ++pos;
      if (i == 1 || nibble < 13) break;
      bank = 13 * nibble - 169;
    }
    *value = nibble + bank;
    return true;
  };

  int lengths[256];
  int stored = 0;
  int previous = 0;
  int equal = 0;
  while (stored < 256) {
    int value = 0;
    if (!nextValue(&value)) return kPixelBadSize;
    lengths[stored++] = value;
    equal = value == previous ? equal + 1 : 0;
    previous = value;
    if (stored == 256) break;
    // After three equal lengths comes the count of further copies.
    if (equal > 1) {
      int repeat = 0;
      if (!nextValue(&repeat)) return kPixelBadSize;
      if (repeat > 256 - stored) repeat = 256 - stored;
      for (int i = 0; i < repeat; ++i) lengths[stored++] = value;
      equal = 0;
    }
  }
  std::memcpy(codeLength, lengths, sizeof lengths);
  *srcLength = static_cast<int>((pos + 1) / 2);
  return kPixelOk;
}

static inline PixelStatus huffmanCreateDecoder(const int codeLength[256],
                                               HuffmanDecoderState** state) {
  if (!codeLength || !state) return kPixelNullPointer;
  *state = nullptr;
  int count[33] = {};
  for (int s = 0; s < 256; ++s) {
    if (codeLength[s] < 0 || codeLength[s] > huffman::kMaxLength) return kPixelBadCodeLength;
    ++count[codeLength[s]];
  }
  int minLength = 0;
  int maxLength = 0;
  for (int len = 1; len <= huffman::kMaxLength; ++len) {
    if (!count[len]) continue;
    if (!minLength) minLength = len;
    maxLength = len;
  }
  if (!maxLength) return kPixelBadCodeSet;

  // Codes are given from the longest length down, counting up within a length and halving
  // between lengths. Without this check an over-subscribed set runs past the code space, and a
  // set that leaves an odd count before a shorter length gives a shorter code that is the prefix
  // of a longer one.
  uint64_t next = 0;
  for (int len = maxLength; len >= minLength; --len) {
    next += static_cast<uint64_t>(count[len]);
    if (next > (uint64_t{1} << len)) return kPixelBadCodeSet;
    if (len > minLength && (next & 1)) return kPixelBadCodeSet;
    next >>= 1;
  }

  uint8_t* block = AlignedAlloc(static_cast<int>(sizeof(HuffmanDecoderState)));
  if (!block) return kPixelNoMemory;
  HuffmanDecoderState* st = new (block) HuffmanDecoderState{};
  st->minLength = minLength;
  st->maxLength = maxLength;
  uint64_t code = 0;
  int placed = 0;
  for (int len = maxLength; len >= 1; --len) {
    st->firstCode[len] = static_cast<uint32_t>(code << (maxLength - len));
    st->count[len] = count[len];
    st->groupStart[len] = placed;
    for (int s = 255; s >= 0; --s) {
      if (codeLength[s] != len) continue;
      st->sortedSymbols[placed++] = static_cast<uint8_t>(s);
      ++code;
    }
    code >>= 1;
  }

  for (uint32_t prefix = 0; prefix < (1u << kHuffmanFastBits); ++prefix)
    st->fast[prefix] = huffman::makeFastEntry(*st, prefix);
  *state = st;
  return kPixelOk;
}

static inline PixelStatus huffmanDecode(const uint8_t* src, int srcLength, uint8_t* dst,
                                        int* dstLength, HuffmanDecoderState* state) {
  if (!src || !dst || !dstLength || !state) return kPixelNullPointer;
  if (srcLength < 1 || *dstLength < 1) return kPixelBadSize;
  const HuffmanDecoderState& st = *state;
  const int capacity = *dstLength;
  const int maxLength = st.maxLength;
  const uint8_t* p = src;
  const uint8_t* const end = src + srcLength;
  uint64_t bits = st.bits;
  int bitCount = st.bitCount;
  int produced = 0;
  PixelStatus status = kPixelOk;

  // While whole words of input and room for four bytes remain. Bits below the valid ones may
  // already hold the following input: the next load puts the same bits there.
  while (end - p >= 8 && capacity - produced >= 4) {
    if (bitCount <= 56) {
      bits |= huffman::loadBigEndian64(p) >> bitCount;
      const int taken = (63 - bitCount) >> 3;
      p += taken;
      bitCount += taken * 8;
    }
    // With 32 bits in the buffer every code in it is whole.
    while (bitCount >= 32 && capacity - produced >= 4) {
      const huffman::FastEntry f = huffman::fastEntry(st, bits);
      if (f.count()) {
        // Four bytes are stored; the ones past the count are overwritten next.
        const uint32_t four = static_cast<uint32_t>(f.e);
        std::memcpy(dst + produced, &four, 4);
        produced += f.count();
        bits <<= f.bits();
        bitCount -= f.bits();
        continue;
      }
      uint8_t symbol = 0;
      const int len =
          huffman::findCode(st, static_cast<uint32_t>(bits >> (64 - maxLength)), &symbol);
      if (!len) {
        status = kPixelBadCode;
        break;
      }
      dst[produced++] = symbol;
      bits <<= len;
      bitCount -= len;
    }
    if (status != kPixelOk) break;
  }

  // The last bytes: a code that does not fit in the bits left waits for the next call.
  while (status == kPixelOk && produced < capacity) {
    for (; bitCount <= 56 && p < end; ++p, bitCount += 8)
      bits |= uint64_t{*p} << (56 - bitCount);
    if (!bitCount) break;
    uint8_t symbol = 0;
    const int len = huffman::decodeOne(st, bits, &symbol);
    if (!len) {
      // Zeros stand in for the bits still to come; only a whole value is surely no code.
      if (bitCount >= maxLength) status = kPixelBadCode;
      break;
    }
    if (len > bitCount) break;
    dst[produced++] = symbol;
    bits <<= len;
    bitCount -= len;
  }

  // Only the valid bits are kept: the next call's input follows them.
  state->bits = bitCount >= 64 ? bits : bits & ~(~uint64_t{0} >> bitCount);
  state->bitCount = bitCount;
  *dstLength = produced;
  return status;
}

}  // namespace KERNEL_NS
