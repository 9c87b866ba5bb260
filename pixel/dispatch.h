// The table the entry points call through, and the pieces each variant contributes to it.
#pragma once

#include "pixel/pixel.h"

struct PixelTable {
  decltype(&FillPixels32) fillPixels32;
  decltype(&CopyPixels32) copyPixels32;
  decltype(&MirrorPixels32) mirrorPixels32;
  decltype(&BoxFilterPixels32) boxFilterPixels32;
  decltype(&ResizePixels32) resizePixels32;
  decltype(&HuffmanUnpackCodeLengths) huffmanUnpackCodeLengths;
  decltype(&HuffmanCreateDecoder) huffmanCreateDecoder;
  decltype(&HuffmanDecode) huffmanDecode;
};

// The plain column, with the entry points' signatures, defined in variants/*_plain.cpp. Its
// entries have external linkage so that the table's default is a compile-time constant: usable
// before main, with no start-up order.
namespace plain_column {
decltype(FillPixels32) fillPixels32;
decltype(CopyPixels32) copyPixels32;
decltype(MirrorPixels32) mirrorPixels32;
decltype(BoxFilterPixels32) boxFilterPixels32;
decltype(ResizePixels32) resizePixels32;
decltype(HuffmanUnpackCodeLengths) huffmanUnpackCodeLengths;
decltype(HuffmanCreateDecoder) huffmanCreateDecoder;
decltype(HuffmanDecode) huffmanDecode;
}  // namespace plain_column

// Each better variant overwrites the entries it improves, in order of rising variant; a variant
// with nothing better keeps the entries of the one below.
void install_fill_copy_mirror_sse2(PixelTable& t);
void install_resize_sse2(PixelTable& t);
void install_resize_ssse3(PixelTable& t);
// The SSE4.1 column's wider bodies, installed when the processor and the system have AVX2.
void install_resize_avx2(PixelTable& t);
void install_box_filter_sse2(PixelTable& t);
void install_box_filter_sse41(PixelTable& t);
