#include "tests/support/lmxani_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

namespace orvella::test {

namespace {

// Depth of every leaf of a Huffman tree over the non-zero counts.
CodeLengths huffmanDepths(const std::array<uint64_t, 256>& counts) {
  // Nodes 0..255 are the bytes; inner nodes follow. Ties go to the lower node, so the result is
  // the same on every run.
  std::vector<int> parent(512, -1);
  using Entry = std::pair<uint64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
  for (int s = 0; s < 256; ++s)
    if (counts[s]) heap.push({counts[s], s});
  CodeLengths lengths{};
  if (heap.size() == 1) {
    lengths[heap.top().second] = 1;
    return lengths;
  }
  int next = 256;
  while (heap.size() > 1) {
    const Entry a = heap.top();
    heap.pop();
    const Entry b = heap.top();
    heap.pop();
    parent[a.second] = parent[b.second] = next;
    heap.push({a.first + b.first, next++});
  }
  for (int s = 0; s < 256; ++s) {
    if (!counts[s]) continue;
    for (int n = s; parent[n] >= 0; n = parent[n]) ++lengths[s];
  }
  return lengths;
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void setU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes values the way the unpacker reads them: a nibble above the bank, after an escape
// nibble when the value lies outside the bank's 13 values.
class NibbleWriter {
 public:
  void value(int v) {
    if (v < bank_ || v > bank_ + 12) {
      bank_ = v <= 12 ? 0 : v <= 25 ? 13 : 26;
      nibble(bank_ / 13 + 13);
    }
    nibble(v - bank_);
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out((nibbles_.size() + 1) / 2, 0);
    for (size_t i = 0; i < nibbles_.size(); ++i)
      out[i / 2] |= static_cast<uint8_t>(nibbles_[i] << (i % 2 ? 0 : 4));
    return out;
  }

 private:
  void nibble(int n) { nibbles_.push_back(static_cast<uint8_t>(n)); }
  std::vector<uint8_t> nibbles_;
  int bank_ = 0;
};

}  // namespace

CodeLengths huffmanCodeLengths(const std::array<uint64_t, 256>& counts, int maxLength) {
  std::array<uint64_t, 256> c = counts;
  std::vector<int> symbols;
  for (int s = 0; s < 256; ++s)
    if (c[s]) symbols.push_back(s);
  if (symbols.empty()) c[0] = 1;
  if (symbols.size() <= 1) return huffmanDepths(c);
  // Enough length for the bytes that occur, whatever was asked.
  while (symbols.size() > (size_t{1} << std::min(maxLength, 8))) ++maxLength;

  // How many codes of each length the tree has, then the deepest pairs moved up until none is
  // longer than the limit: each move takes two codes of length i, puts one at i - 1 and splits a
  // shorter code j into two of j + 1, so the code stays complete.
  const CodeLengths depths = huffmanDepths(c);
  std::vector<int> perLength(256, 0);
  for (int s : symbols) ++perLength[depths[s]];
  for (int i = 255; i > maxLength; --i) {
    while (perLength[i] > 0) {
      int j = i - 2;
      while (perLength[j] == 0) --j;
      perLength[i] -= 2;
      perLength[i - 1] += 1;
      perLength[j + 1] += 2;
      perLength[j] -= 1;
    }
  }
  // The shortest lengths to the most frequent bytes.
  std::stable_sort(symbols.begin(), symbols.end(), [&](int a, int b) { return c[a] > c[b]; });
  CodeLengths lengths{};
  size_t next = 0;
  for (int len = 1; len <= maxLength; ++len)
    for (int k = 0; k < perLength[len]; ++k) lengths[symbols[next++]] = len;
  return lengths;
}

CodeLengths huffmanCodeLengths(std::span<const uint8_t> data, int maxLength) {
  std::array<uint64_t, 256> counts{};
  for (uint8_t b : data) ++counts[b];
  return huffmanCodeLengths(counts, maxLength);
}

std::array<uint32_t, 256> canonicalCodes(const CodeLengths& lengths) {
  std::array<uint32_t, 256> codes{};
  uint64_t code = 0;
  for (int len = 32; len >= 1; --len) {
    for (int s = 255; s >= 0; --s)
      if (lengths[s] == len) codes[s] = static_cast<uint32_t>(code++);
    code >>= 1;
  }
  return codes;
}

std::vector<uint8_t> packCodeLengths(const CodeLengths& lengths) {
  NibbleWriter w;
  int i = 0;
  int previous = 0;
  int equal = 0;
  while (i < 256) {
    const int v = lengths[i++];
    w.value(v);
    equal = v == previous ? equal + 1 : 0;
    previous = v;
    if (i == 256) break;
    // The third equal length in a row is followed by the count of further copies.
    if (equal > 1) {
      int run = 0;
      while (i + run < 256 && lengths[i + run] == v && run < 38) ++run;
      w.value(run);
      i += run;
      equal = 0;
    }
  }
  return w.bytes();
}

std::vector<uint8_t> huffmanEncodeBits(std::span<const uint8_t> data, const CodeLengths& lengths) {
  const std::array<uint32_t, 256> codes = canonicalCodes(lengths);
  std::vector<uint8_t> out;
  out.reserve(data.size() / 4 + 8);
  uint64_t acc = 0;  // pending bits, right-aligned
  int pending = 0;
  for (uint8_t b : data) {
    const int len = lengths[b];
    if (len <= 0) std::abort();  // a byte without a code cannot be written
    acc = acc << len | codes[b];
    pending += len;
    while (pending >= 8) {
      pending -= 8;
      out.push_back(static_cast<uint8_t>(acc >> pending));
    }
    acc &= (uint64_t{1} << pending) - 1;
  }
  if (pending) out.push_back(static_cast<uint8_t>(acc << (8 - pending)));
  return out;
}

std::vector<uint8_t> huffmanEncodeBlock(std::span<const uint8_t> data, int maxLength) {
  const CodeLengths lengths = huffmanCodeLengths(data, maxLength);
  std::vector<uint8_t> block = packCodeLengths(lengths);
  const std::vector<uint8_t> bits = huffmanEncodeBits(data, lengths);
  block.insert(block.end(), bits.begin(), bits.end());
  return block;
}

std::vector<uint8_t> lmxaniFrameRecord(std::span<const uint8_t> pixels) {
  const std::vector<uint8_t> block = huffmanEncodeBlock(pixels);
  std::vector<uint8_t> out;
  putU32(out, static_cast<uint32_t>(pixels.size() / 2));
  putU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

std::vector<uint8_t> lmxaniFile(int width, int height,
                                const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> out;
  putU32(out, static_cast<uint32_t>(frames.size()));
  putU32(out, static_cast<uint32_t>(width));
  putU32(out, static_cast<uint32_t>(height));
  const size_t table = out.size();
  out.resize(table + 4 * frames.size());
  for (size_t k = 0; k < frames.size(); ++k) {
    setU32(out, table + 4 * k, static_cast<uint32_t>(out.size()));
    const std::vector<uint8_t> record = lmxaniFrameRecord(frames[k]);
    out.insert(out.end(), record.begin(), record.end());
  }
  return out;
}

}  // namespace orvella::test
