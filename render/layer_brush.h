#pragma once

// The brush of one paint layer (fill, edge, outline or shadow) from its layer record: a solid
// colour, a linear gradient at the layer's angle, a path gradient over a shape's outline, or a
// tiled picture. Colours in the records are straight 0xAARRGGBB; the brushes paint premultiplied
// images.

#include <cstdint>

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>

#include "records/attribute_records.h"
#include "render/rect_i.h"

namespace orvella {

inline constexpr int32_t kBrushSolid = 0;
inline constexpr int32_t kBrushGradient = 1;
inline constexpr int32_t kBrushTexture = 2;

}  // namespace orvella

struct stLayerBrush {
  QImage texture;        // the picture a texture brush tiles, premultiplied
  QString texturePath;   // the file it came from, so a brush rebuilt for it loads it only once
  QBrush brush;
  int32_t kind = orvella::kBrushSolid;
};

// Builds the layer's brush over rect (image coordinates, right and bottom exclusive):
// - gradient with a path and gradient kind 1: a path gradient from the first stop on the path's
//   outline to the last at the centre of rect. It paints nothing outside the path and repeats
//   outside paintArea, so paintArea (by default rect) must hold everything painted with it;
// - any other gradient: a linear gradient over (l - 1, t - 1, w + 2, h + 2) at the layer's angle,
//   repeating beyond its ends;
// - texture: the layer's picture file (LoadImageFile) tiled from rect's top-left, scaled to rect
//   when the layer stretches it, else by (sx, sy); a picture that does not load gives the solid
//   brush;
// - solid (and any other fill type): the layer's colour.
void CreateLayerBrush(stLayerBrush* out, const stLayer* layer, const orvella::RectI& rect,
                      const QPainterPath* path, float sx, float sy, QRect paintArea = QRect());
