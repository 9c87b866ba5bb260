// A compressed block as a frame holds it: the packed code-length table, then the bit stream. The
// stream is decoded in two calls (split in the middle) into a buffer of exactly the capacity, so
// the sanitizers catch any write past it, any read past the input and any bad index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pixel/pixel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (size_t{1} << 20)) return 0;
  int lengths[256];
  int tableBytes = static_cast<int>(size);
  if (HuffmanUnpackCodeLengths(data, &tableBytes, lengths) != kPixelOk) return 0;
  if (tableBytes < 1 || static_cast<size_t>(tableBytes) > size) std::abort();
  HuffmanDecoderState* state = nullptr;
  if (HuffmanCreateDecoder(lengths, &state) != kPixelOk) return 0;

  constexpr int kCapacity = 1 << 16;
  std::vector<uint8_t> out(kCapacity);
  const uint8_t* stream = data + tableBytes;
  const size_t rest = size - static_cast<size_t>(tableBytes);
  const size_t parts[2] = {rest / 2, rest - rest / 2};
  int produced = 0;
  for (size_t part : parts) {
    int n = kCapacity - produced;
    if (part < 1 || n < 1) break;
    const PixelStatus s = HuffmanDecode(stream, static_cast<int>(part), out.data() + produced, &n,
                                        state);
    if (n < 0 || n > kCapacity - produced) std::abort();
    produced += n;
    stream += part;
    if (s != kPixelOk) break;
  }
  AlignedFree(state);
  return 0;
}
