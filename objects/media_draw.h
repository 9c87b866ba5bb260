#pragma once

// Drawing pieces the picture and animation objects share: an owned rendered image, the frame
// shown in place of media that cannot be loaded, and the output scale factors.

#include <QPointF>

#include "records/attribute_records.h"
#include "render/rect_i.h"

class QPainter;

namespace orvella {

// An stImage whose pixels (from allocImagePixels) this holder frees.
class OwnedImage {
 public:
  OwnedImage() = default;
  ~OwnedImage() { reset(); }
  OwnedImage(const OwnedImage&) = delete;
  OwnedImage& operator=(const OwnedImage&) = delete;

  // Takes the image's pixels; the previous ones are freed.
  void reset(const stImage& image = {});
  // Frees the pixels and keeps the place and size the image had.
  void drop();
  bool hasPixels() const { return image_.pixels != nullptr; }
  const stImage& get() const { return image_; }
  RectI rect() const;
  void move(int32_t dx, int32_t dy);
  // Draws the pixels as straight alpha with the top-left at the image's place less the offset.
  void drawStraight(QPainter* surface, int32_t offsetX, int32_t offsetY) const;

 private:
  stImage image_{};
};

// Stretches the image horizontally to newWidth pixels (high-quality resize) and moves its left
// edge to newLeft; false, and the image dropped, when the new size is not allowed or the resize
// fails.
bool stretchImageWidth(OwnedImage* image, int32_t newLeft, int64_t newWidth);

// The frame of an object whose media is missing: a grey box with a cross, so the operator still
// sees, selects and can remove it. `rect` in the surface's coordinates.
void drawMissingMedia(QPainter* surface, const RectI& rect);

// The output scale factors for an output of that many lines: 720 lines 0.66667 both, 486 lines
// 1.125 and 1, 576 lines 1.125 and 1.2, any other height 1 and 1.
QPointF outputScaleFactors(int outputHeight);

}  // namespace orvella
