/*
 * Routes the pixel and Huffman entry points through one table of function pointers, so the
 * instruction set is chosen once rather than per call. SelectCpuVariant takes the lower of what
 * CPUID reports and what the configured level allows, and ForceCpuVariant builds and installs the
 * matching table. Neither takes a lock, so both must finish before other threads call in.
 */
#include "pixel/dispatch.h"

#include <cpuid.h>

#include <algorithm>

#include "platform/cpu_features.h"

namespace {

constexpr PixelTable kPlainTable = {
    plain_column::fillPixels32,
    plain_column::copyPixels32,
    plain_column::mirrorPixels32,
    plain_column::boxFilterPixels32,
    plain_column::resizePixels32,
    plain_column::huffmanUnpackCodeLengths,
    plain_column::huffmanCreateDecoder,
    plain_column::huffmanDecode,
};

// Written only at start (main, before threads) and by tests; read by every call.
constinit PixelTable g_table = kPlainTable;
constinit int g_variant = 0;
constinit bool g_avx2 = false;  // allowed with the variant, before the table is first filled

// The highest variant the instruction-set level lets the table use.
int variantCap(orvella::CpuLevel level) {
  switch (level) {
    case orvella::CpuLevel::Plain: return 0;
    case orvella::CpuLevel::Sse2: return 2;
    // Higher levels are limited only by what SelectCpuVariant detects.
    default: return kCpuVariantCount - 1;
  }
}

void installUpTo(PixelTable& t, int k) {
  // Starting from plain drops faster entries left by an earlier, higher choice.
  t = kPlainTable;
  // Variant 1 (MMX with SSE) keeps the plain column: its integer vectors would be MMX, and
  // SSE2 is the first level with code of its own.
  if (k >= 2) {
    install_fill_copy_mirror_sse2(t);
    install_resize_sse2(t);
    install_box_filter_sse2(t);
  }
  // Later installers replace earlier entries, so the order must rise: k = 4 takes resize from here
  // but keeps the SSE2 box filter.
  if (k >= 4) install_resize_ssse3(t);
  if (k >= 5) install_box_filter_sse41(t);
  if (k >= 5 && g_avx2) install_resize_avx2(t);
}

}  // namespace

int CpuVariantFromFeatures(uint32_t leaf1Ecx, uint32_t leaf1Edx) {
  const bool sse2 = (leaf1Edx >> 26) & 1;
  const bool sse3 = leaf1Ecx & 1;
  const bool ssse3 = (leaf1Ecx >> 9) & 1;
  const bool sse41 = (leaf1Ecx >> 19) & 1;
  // The code of each level may use the instructions of the levels below it.
  if (!sse2) return 0;
  // The first missing level ends the climb: SSE4.1 without SSSE3 still gives 3.
  if (!sse3) return 2;
  if (!ssse3) return 3;
  if (!sse41) return 4;
  return 5;
}

int DetectCpuVariant() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  return CpuVariantFromFeatures(ecx, edx);
}

int CpuVariantIndex() { return g_variant; }

bool ForceCpuVariant(int k) {
  // A refusal leaves the current table and variant untouched. The configured level is not checked
  // here, only the processor.
  if (k < 0 || k > DetectCpuVariant()) return false;
  // Must precede installUpTo, which reads it.
  g_avx2 = orvella::cpuAllows(orvella::CpuLevel::Avx2);
  PixelTable t;
  installUpTo(t, k);
  g_table = t;
  g_variant = k;
  return true;
}

bool CpuVariantWide() { return g_avx2; }

// The result can be ignored: the minimum never exceeds the detected variant. Detected 5 at level
// Sse2 gives 2.
void SelectCpuVariant() { ForceCpuVariant(std::min(DetectCpuVariant(), variantCap(orvella::cpuLevel()))); }

PixelStatus FillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep, int width, int height) {
  return g_table.fillPixels32(value, dst, dstStep, width, height);
}

PixelStatus CopyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int width,
                         int height) {
  return g_table.copyPixels32(src, srcStep, dst, dstStep, width, height);
}

PixelStatus MirrorPixels32(uint8_t* data, int step, int width, int height, MirrorAxis axis) {
  return g_table.mirrorPixels32(data, step, width, height, axis);
}

// Reads a border around the region: anchorX columns to the left and maskWidth - 1 - anchorX to the
// right, likewise for rows, so that memory must be readable.
PixelStatus BoxFilterPixels32(uint8_t* data, int step, int width, int height, int maskWidth,
                              int maskHeight, int anchorX, int anchorY) {
  return g_table.boxFilterPixels32(data, step, width, height, maskWidth, maskHeight, anchorX,
                                   anchorY);
}

PixelStatus ResizePixels32(const uint8_t* src, int srcWidth, int srcHeight, int srcStep,
                           PixelRect srcRect, uint8_t* dst, int dstStep, int dstWidth,
                           int dstHeight, double xFactor, double yFactor,
                           ResizeInterpolation mode) {
  return g_table.resizePixels32(src, srcWidth, srcHeight, srcStep, srcRect, dst, dstStep, dstWidth,
                                dstHeight, xFactor, yFactor, mode);
}

// On success srcLength becomes the bytes consumed, a half-used byte counting whole: 5 nibbles give
// 3.
PixelStatus HuffmanUnpackCodeLengths(const uint8_t* src, int* srcLength, int codeLength[256]) {
  return g_table.huffmanUnpackCodeLengths(src, srcLength, codeLength);
}

PixelStatus HuffmanCreateDecoder(const int codeLength[256], HuffmanDecoderState** state) {
  return g_table.huffmanCreateDecoder(codeLength, state);
}

// dstLength goes in as capacity and comes back as bytes produced. Undecoded bits stay in state for
// the next call, so interleaved streams need separate states.
PixelStatus HuffmanDecode(const uint8_t* src, int srcLength, uint8_t* dst, int* dstLength,
                          HuffmanDecoderState* state) {
  return g_table.huffmanDecode(src, srcLength, dst, dstLength, state);
}
