#pragma once

// The raster passes that paint one layer of a glyph or shape path into a premultiplied image the
// size of its effect box (the union rectangle moved to the origin): the fill, the edge (a band
// outside the shape), the outline (a wider band around the edge), both bands in one image, and
// the shadow (a soft drop shadow or a solid extrusion). Each pass leaves the shape's interior out
// of its layer, so the layers compose in any order under the fill.
//
// A band of width w is everything within w of the path's outline: the path stroked with a pen of
// width 2w and round joins. Region clears are aliased, as regions are pixel sets.

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "records/attribute_records.h"
#include "render/distance_band.h"
#include "render/layer_brush.h"
#include "render/text_layout.h"

// A cleared premultiplied image with a high-quality painter. Made again at another size it keeps
// its memory when that is large enough, so one pair of work surfaces serves every character of a
// text. Its pixels (from allocImagePixels) can be handed over; they are freed with it otherwise.
class PassSurface {
 public:
  PassSurface() = default;
  ~PassSurface();
  PassSurface(const PassSurface&) = delete;
  PassSurface& operator=(const PassSurface&) = delete;

  // False (and emptied) when the size is not allowed or memory runs out. Memory kept from an
  // earlier size holds what was painted there unless cleared.
  bool Create(int width, int height, bool cleared = true);
  void Clear();
  // Ends painting and gives the pixels up to the caller; the surface is empty after it.
  uint32_t* Release();

  QPainter* graphics() { return graphics_.get(); }
  uint32_t* pixels() { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  uint32_t* pixels_ = nullptr;
  int64_t capacity_ = 0;
  int width_ = 0;
  int height_ = 0;
  QImage image_;
  std::unique_ptr<QPainter> graphics_;
};

// The working set of one render: the work surface W and the mask surface M, both the image's
// size, and the brushes of the fill, edge, outline and shadow layers in that order. Members are
// destroyed in reverse: brushes, then M, then W.
struct PassContext {
  PassSurface work;
  PassSurface mask;
  stLayerBrush brushes[4];
  // The widest band the passes of the current box paint, so one measure of the distances serves
  // every band of a character.
  int widestBand = 0;

  // (Re)makes W and M cleared at the image's size; false when the size is not allowed.
  bool Create(int width, int height);
  // The same without the clearing, for the layer renders: each of their passes clears what it
  // uses first.
  bool Reserve(int width, int height);
  // The outline a pen of penWidth with round caps and joins paints along the path, kept while
  // the passes work on the same path.
  const QPainterPath& stroke(const QPainterPath& path, double penWidth);
  // The distances to the path's outline over W's size, at least width + 1 far, kept the same
  // way; null when they cannot be measured.
  const orvella::DistanceField* distance(const QPainterPath& path, double width);

 private:
  struct Band {
    double penWidth;
    QPainterPath outline;
  };
  QPainterPath bandSource_;
  std::vector<Band> bands_;
  orvella::DistanceField field_;
};

// Builds the four brushes over the rectangles of the layers in the box: fill the glyph rectangle,
// edge the inner rectangle, outline the body rectangle, shadow the union rectangle for an
// extruded shadow (shadowKind 1) and the shadow rectangle otherwise. layerPaths, when given, holds
// the path each layer's path gradient follows (shapes); text passes null and gets linear
// gradients. Path gradients are painted over the whole image.
void CreatePassBrushes(PassContext* ctx, const stLayerSet* layers, const stEffectBox* box,
                       int shadowKind, const QPainterPath* const layerPaths[4], float sx, float sy);

// Fills the path with the fill brush.
void FillPass(PassContext* ctx, const QPainterPath& path, QPainter* target);
// The edge band (edgeWidth) with a 1-pixel rim inside the shape; nothing when edgeWidth <= 0.
void EdgePass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target);
// The outline band (borderWidth) less the shape and the inner part of the edge band; nothing when
// outlineWidth <= 0.
void OutlinePass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path,
                 QPainter* target);
// The edge and outline passes as they paint over a clear image, in a new image of the box's size
// (from allocImagePixels); null when there is no such layer or no memory.
uint32_t* EdgeLayer(const stEffectBox* box, PassContext* ctx, const QPainterPath& path);
uint32_t* OutlineLayer(const stEffectBox* box, PassContext* ctx, const QPainterPath& path);
// Outline and edge in one image, for the single-image renderers; nothing when borderWidth <= 0.
void BorderPass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target);
// The shadow, extruded for shadowKind 1 and dropped otherwise, with the shape's interior cleared;
// nothing when the box has no shadow offset. targetPixels are the pixels target paints, of the
// box's size.
void ShadowPass(const stEffectBox* box, PassContext* ctx, const QPainterPath& path, QPainter* target,
                uint32_t* targetPixels, int shadowKind);

// The single-image renderers' layers in one new image of the box's size: ShadowPass (of
// shadowKind), BorderPass, then FillPass. Null when the image cannot be made.
uint32_t* RenderLayersInOne(const stEffectBox* box, PassContext* ctx, const QPainterPath& path,
                            int shadowKind);

// Clears every dst pixel whose mask pixel is not zero: the clear over the region of a mask's
// non-zero runs, without building the region. dst and mask are width x height.
void ClearUnderMask(uint32_t* dst, const uint32_t* mask, int width, int height);
