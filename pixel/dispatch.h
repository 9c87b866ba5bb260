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

// The plain column, defined in variants/*_plain.cpp. Its entries have external linkage so that
// the table's default is a compile-time constant: usable before main, with no start-up order.
namespace plain_column {
PixelStatus fillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep, int width, int height);
PixelStatus copyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int width,
                         int height);
PixelStatus mirrorPixels32(uint8_t* data, int step, int width, int height, MirrorAxis axis);
PixelStatus boxFilterPixels32(uint8_t* data, int step, int width, int height, int maskWidth,
                              int maskHeight, int anchorX, int anchorY);
PixelStatus resizePixels32(const uint8_t* src, int srcWidth, int srcHeight, int srcStep,
                           PixelRect srcRect, uint8_t* dst, int dstStep, int dstWidth,
                           int dstHeight, double xFactor, double yFactor, ResizeInterpolation mode);
PixelStatus huffmanUnpackCodeLengths(const uint8_t* src, int* srcLength, int codeLength[256]);
PixelStatus huffmanCreateDecoder(const int codeLength[256], HuffmanDecoderState** state);
PixelStatus huffmanDecode(const uint8_t* src, int srcLength, uint8_t* dst, int* dstLength,
                          HuffmanDecoderState* state);
}  // namespace plain_column

// Each better variant overwrites the entries it improves, in order of rising variant; a variant
// with nothing better keeps the entries of the one below.
void install_fill_copy_mirror_sse2(PixelTable& t);
void install_resize_sse2(PixelTable& t);
void install_resize_ssse3(PixelTable& t);
void install_box_filter_sse2(PixelTable& t);
void install_box_filter_sse41(PixelTable& t);
