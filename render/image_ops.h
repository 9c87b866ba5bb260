// Operations on pixel buffers (see render/pixel_buffer.h): fill, checkerboard, mirror, alpha,
// colour key, border, rectangle copy and blend, blur, resize and the mask helpers of the edge and
// outline passes. A buffer is uint32_t pixels with its width and height beside it (row step width
// x 4); rectangles are clipped to every buffer they touch. A call with a null buffer or a size of
// less than one pixel does nothing (and returns false where there is a result).
//
// Per-frame use: everything here but BlurImage and ResizeImage allocates nothing. The blur and
// the linear and nearest resize take small working memory inside the pixel primitives (a few
// rows and tables); the high-quality resize makes a whole scaled image, so it is for thumbnails
// and previews, not for the output frame.
//
// Reentrant: every operation works only on its arguments.
#pragma once

#include <cstdint>

#include "pixel/pixel.h"
#include "render/rect_i.h"

namespace orvella {

inline constexpr uint32_t kCheckerLight = 0xffe0e0e0;
inline constexpr uint32_t kCheckerDark = 0xffa0a0a0;

// The largest blur radius; softness settings come from files.
inline constexpr int kMaxBlurRadius = 127;

// ResizeImage's high-quality mode (area averaging when shrinking); the other modes are those of
// ResizeInterpolation.
inline constexpr int kResizeHighQuality = 8;

}  // namespace orvella

// Straight-alpha "over" with integer division by 255, truncating. The colour mixes by the source
// alpha alone, so it is exact over an opaque destination (page, canvas) and only approximate over
// a translucent one; kept as it is for identical output.
uint32_t BlendPixelOver(uint32_t dst, uint32_t src);
// The same with the source alpha scaled by opacity / 255 first (opacity taken as a byte).
uint32_t BlendPixelOverAlpha(uint32_t dst, uint32_t src, int opacity);

void FillImage(uint32_t colour, uint32_t* buffer, int width, int height);
void ClearImage(uint32_t* buffer, int width, int height);
// cell x cell squares, light at (0, 0); a cell below 1 counts as 1.
void DrawCheckerboard(uint32_t* buffer, int width, int height, int cell);
bool MirrorImage(uint32_t* buffer, int width, int height, MirrorAxis axis);
// alpha = alpha * k / 255 with k clamped to 0..255; colour bytes unchanged.
void ScaleImageAlpha(uint32_t* buffer, int width, int height, int k);
// A pixel whose red, green and blue lie within distance 100 of the key's (0x..RRGGBB; the
// distance truncated to an integer, so 100.9 still counts) becomes fully transparent; every other
// pixel gets alpha * (k & 255) / 255.
void ApplyColorKey(uint32_t* buffer, int width, int height, uint32_t key, int k);
// The first and last rows and columns.
void DrawImageBorder(uint32_t* buffer, int width, int height, uint32_t colour);

// Copies the dst rectangle (right and bottom exclusive) from (srcLeft, srcTop) of src, which must
// not overlap dst. True when pixels were copied; false for bad arguments or a rectangle that lies
// wholly outside a buffer.
bool CopyImageRect(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                   int dstRight, int dstBottom, const uint32_t* src, int srcWidth, int srcHeight,
                   int srcLeft, int srcTop);
// Blends the src rectangle over the dst rectangle with BlendPixelOver, over the smaller of the
// two widths and of the two heights from both top-left corners.
void BlendImageRect(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                    int dstRight, int dstBottom, const uint32_t* src, int srcWidth, int srcHeight,
                    int srcLeft, int srcTop, int srcRight, int srcBottom);
void BlendImageRectAlpha(uint32_t* dst, int dstWidth, int dstHeight, int dstLeft, int dstTop,
                         int dstRight, int dstBottom, const uint32_t* src, int srcWidth,
                         int srcHeight, int srcLeft, int srcTop, int srcRight, int srcBottom,
                         int opacity);

// Box-filters, in place, the rectangle (clipped to the buffer) shrunk by 2 x radius on every side,
// with a 2r x 2r mask anchored at (r, r): r pixels left and above, r - 1 right and below, all
// inside the rectangle. The radius is capped at kMaxBlurRadius. False for a radius below 1 or a
// rectangle that shrinks to nothing.
bool BlurImage(uint32_t* buffer, orvella::RectI rect, int width, int height, int radius);

// Scales src, a buffer srcRect.width() x srcRect.height() pixels, into dst, a buffer
// dstRect.width() x dstRect.height() (only the size of dstRect is read). kResizeHighQuality
// scales the whole source with Qt's smooth scaling; every other mode goes to ResizePixels32 by the
// factors dstW / srcW and dstH / srcH, where srcRect's left and top pick the part of the source
// that is scaled (callers pass 0, 0). False, dst untouched, for an empty rectangle or a mode the
// primitives do not have.
bool ResizeImage(uint32_t* dst, orvella::RectI dstRect, const uint32_t* src,
                 orvella::RectI srcRect, int mode);

// For every mask pixel (r, c) equal to 0xFFFFFFFF, dst (y + r, x + c) = src (y + r, x + c). dst and
// src are width x height; the mask is maskWidth x maskHeight and is clipped to them.
void CopyUnderMask(uint32_t* dst, const uint32_t* src, int width, int height, const uint32_t* mask,
                   int maskWidth, int maskHeight, int x, int y);
// Clears every dst pixel off the outer border whose mask pixel and four neighbours are all
// 0xFFFFFFFF, so only the rim of the mask shape stays. dst and mask are width x height.
void ClearMaskInterior(uint32_t* dst, const uint32_t* mask, int width, int height);
// dst = the src1 pixel when it is non-zero, else the src2 pixel when src2 is given and that pixel
// is non-zero, else dst is left.
void MergeNonZeroPixels(uint32_t* dst, const uint32_t* src1, const uint32_t* src2, int width,
                        int height);
