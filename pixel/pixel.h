// Pixel primitives: kernels on regions of 4-byte pixels and a Huffman byte decoder. Every entry
// point runs through a table filled once for the processor's instruction-set variant; all variants
// give the bytes of the plain one.
#pragma once

#include <cstdint>

// An image region: first pixel, row step in bytes, size in pixels (4 bytes a pixel).
struct PixelRegion {
  uint8_t* ptr;
  int step;
  int width;
  int height;
};

// 0 success; negative: an error and nothing written; positive: a warning.
using PixelStatus = int32_t;

constexpr PixelStatus kPixelOk = 0;
constexpr PixelStatus kPixelBadSize = -6;
constexpr PixelStatus kPixelNullPointer = -8;
constexpr PixelStatus kPixelNoMemory = -9;
constexpr PixelStatus kPixelBadStep = -14;
constexpr PixelStatus kPixelBadMirrorAxis = -21;
constexpr PixelStatus kPixelBadInterpolation = -22;
constexpr PixelStatus kPixelBadFactor = -23;
constexpr PixelStatus kPixelBadMaskSize = -33;
constexpr PixelStatus kPixelBadAnchor = -34;
constexpr PixelStatus kPixelBadCodeLength = -198;
// A code-length set that gives no prefix code (over-subscribed, none at all, or a shorter code
// that would be the start of a longer one), and a stream holding a code outside the set.
constexpr PixelStatus kPixelBadCodeSet = -199;
constexpr PixelStatus kPixelBadCode = -200;
constexpr PixelStatus kPixelResultTooSmall = -201;
constexpr PixelStatus kPixelNoIntersection = 29;

// A fixed underlying type, so that any int may be passed and refused by the kernel.
enum MirrorAxis : int32_t {
  kMirrorTopBottom = 0,  // row i exchanges with row height-1-i
  kMirrorLeftRight = 1,  // pixel j exchanges with pixel width-1-j in every row
  kMirrorHalfTurn = 2,   // both
};

enum ResizeInterpolation : int32_t {
  kResizeNearest = 1,
  kResizeLinear = 2,
  kResizeCubic = 4,
  kResizeSuperSampling = 8,
  kResizeLanczos = 16,
};

// The source rectangle of a resize, in pixels of the source image.
struct PixelRect {
  int x;
  int y;
  int width;
  int height;
};

// Built by HuffmanCreateDecoder and owned by its caller; carries the bit state between calls.
struct HuffmanDecoderState;

PixelStatus FillPixels32(const uint8_t value[4], uint8_t* dst, int dstStep, int width, int height);
PixelStatus CopyPixels32(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, int width,
                         int height);
PixelStatus MirrorPixels32(uint8_t* data, int step, int width, int height, MirrorAxis axis);
// In place: each pixel becomes the mean of the maskWidth x maskHeight window starting anchorX
// pixels left of it and anchorY rows above. The border the window reaches outside the region is
// read (never written) and must be valid memory. Masks above 2^23 pixels give -33, working
// memory above 1 GiB -9.
PixelStatus BoxFilterPixels32(uint8_t* data, int step, int width, int height, int maskWidth,
                              int maskHeight, int anchorX, int anchorY);
PixelStatus ResizePixels32(const uint8_t* src, int srcWidth, int srcHeight, int srcStep,
                           PixelRect srcRect, uint8_t* dst, int dstStep, int dstWidth,
                           int dstHeight, double xFactor, double yFactor, ResizeInterpolation mode);
// Reads the packed table of 256 code lengths at src; on success *srcLength becomes the bytes the
// table takes, where the bit stream starts. Lengths are only written on success.
PixelStatus HuffmanUnpackCodeLengths(const uint8_t* src, int* srcLength, int codeLength[256]);
// On success *state is a new decoder, to be freed with AlignedFree; on failure it is null.
PixelStatus HuffmanCreateDecoder(const int codeLength[256], HuffmanDecoderState** state);
// Decodes until *dstLength bytes (the capacity) are produced or the input cannot complete another
// code, and sets *dstLength to the bytes produced. Success does not mean the stream was whole: a
// frame is complete only when *dstLength comes back equal to the size the frame must have.
// Bytes of dst between the produced ones and the capacity may be overwritten. When the input ran
// out, its undecoded bits stay in the state, so a stream may be fed in pieces at any byte. A call
// that stops at the capacity may keep part of its remaining input and drops the rest, so input
// fed after it decodes to nothing defined. -200 (a code outside the set) leaves the bytes decoded
// before it in dst and their count in *dstLength.
PixelStatus HuffmanDecode(const uint8_t* src, int srcLength, uint8_t* dst, int* dstLength,
                          HuffmanDecoderState* state);

// 32-byte aligned blocks of n bytes, n 16-bit items or n 32-bit items; null for n <= 0, on
// overflow of the size, or when memory runs out. Freed by AlignedFree (null is ignored).
uint8_t* AlignedAlloc(int n);
uint16_t* AlignedAlloc16(int n);
uint32_t* AlignedAlloc32(int n);
void AlignedFree(void* p);

// -8 for a null pointer, -6 for a length of 0 or less.
PixelStatus ZeroBytes(uint8_t* dst, int length);
PixelStatus CopyBytes(const uint8_t* src, uint8_t* dst, int length);

// Variants: 0 plain, 1 MMX with SSE, 2 SSE2, 3 SSE3, 4 SSSE3, 5 SSE4.1.
constexpr int kCpuVariantCount = 6;

// The variant in use; 0 until SelectCpuVariant or ForceCpuVariant runs.
int CpuVariantIndex();
// The best variant this processor supports, from its CPUID feature bits.
int DetectCpuVariant();
// The variant for the leaf-1 feature registers: each level needs every level below it.
int CpuVariantFromFeatures(uint32_t leaf1Ecx, uint32_t leaf1Edx);
// Detects the variant, lowers it to the instruction-set cap (ORVELLA_CPU_MAX: sse2 gives 2, plain
// 0), and fills the table. Called at the top of main() before any thread starts.
void SelectCpuVariant();
// Fills the table for variant k; false (nothing changed) when k is not supported here. Variant 5
// takes the AVX2 bodies where the processor and the cap allow them. Not safe while another thread
// calls a primitive.
bool ForceCpuVariant(int k);
// Whether the table holds AVX2 bodies.
bool CpuVariantWide();
