// The decoder is scalar: this one build serves every column.
#define KERNEL_NS plain
#define KERNEL_PLAIN
#include "pixel/kernels/huffman_impl.h"

#include "pixel/dispatch.h"

// srcLength goes on as a pointer here, where huffmanDecode takes it by value.
PixelStatus plain_column::huffmanUnpackCodeLengths(const uint8_t* src, int* srcLength,
                                                   int codeLength[256]) {
  return plain::huffmanUnpackCodeLengths(src, srcLength, codeLength);
}

// The state handed back through the double pointer is the type huffmanDecode takes as its last
// argument.
PixelStatus plain_column::huffmanCreateDecoder(const int codeLength[256],
                                               HuffmanDecoderState** state) {
  return plain::huffmanCreateDecoder(codeLength, state);
}

// dstLength is a pointer, so the kernel can both read and change it.
PixelStatus plain_column::huffmanDecode(const uint8_t* src, int srcLength, uint8_t* dst,
                                        int* dstLength, HuffmanDecoderState* state) {
  return plain::huffmanDecode(src, srcLength, dst, dstLength, state);
}
