// The image of a picture object: a decoded straight-alpha picture scaled to the object's
// rectangle, made transparent by its opacity or its colour key, and rotated by its angle.
#pragma once

#include <cstdint>

#include "records/attribute_records.h"

// Scales src (srcWidth x srcHeight) to right - left by bottom - top pixels (linear), then either
// keys out colours within distance 100 of keyColor (0x..RRGGBB) and scales the other pixels'
// alpha by k / 255, or, without the key, scales every alpha by k / 255 unless k is 255. An angle
// that is not a multiple of 360 rotates the image clockwise about (w / 2, h / 2) into its bounding
// rectangle. The result keeps straight alpha; *out gets its pixels (from allocImagePixels, the
// caller frees them with freeImagePixels) and where its top-left lies. False, *out untouched and
// nothing allocated, for a null source, a size below one pixel or above kMaxImageSide (scaled or
// rotated), or a failed resize.
bool RenderPicture(stImage* out, int left, int top, int right, int bottom, const uint32_t* src,
                   int srcWidth, int srcHeight, int angle, bool colorKey, uint32_t keyColor, int k);
