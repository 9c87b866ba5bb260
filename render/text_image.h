#pragma once

// Text and single characters into premultiplied images. A text keeps each character's rendered
// layers in its CFESArray, so a change re-renders only the characters whose records were freed,
// and equal characters share one set of images; the text image is composed layer by layer over
// all characters (every shadow, then every outline, edge and fill), so no character's shadow
// covers another's fill.
//
// Everything here works on its arguments alone (glyphs come from the calling thread's own fonts),
// so several threads may render at once, each into its own cache and images.

#include <cstdint>
#include <span>
#include <vector>

#include <QPainter>
#include <QPoint>
#include <QPointF>

#include "platform/glyphs.h"
#include "records/attribute_records.h"
#include "render/fes_array.h"
#include "render/raster_passes.h"
#include "platform/render_pool.h"
#include "render/text_layout.h"

// shared[i] = j + 1 for the highest j < i whose character code, charset, pitch and family, size,
// face name, width percentage, shear and own colour equal those of i, when layers 0 to 3 all have
// fill type 0 (solid); 0 otherwise, and always for spaces, line ends and code 0.
void FindSharedGlyphs(std::span<const stCharAttr> chars, const stLayerSet* layers,
                      std::vector<int32_t>* shared);

// One character's layers into out, laid out by box (GetCharLayout) in font, with ctx's W and M of
// the box's size and its brushes built: the fill always, the edge, outline and shadow when the box
// has them. False (out's layers null, nothing kept) when an image cannot be made.
bool RenderCharLayers(stFES* out, const stCharAttr* ch, const orvella::GlyphFontSpec& font,
                      const stEffectBox* box, PassContext* ctx, int shadowKind);

// Renders the characters (at positions, from LayoutTextLines) that have no cached fill image into
// cache, which grows to one record per character. With out, composes the text into a new image
// (pixels from allocImagePixels, the caller frees them), rotated by angle about the centre of the
// characters' body rectangle unless it is a multiple of 360; a text with nothing to draw gives a
// null image of size 0. A solid fill paints each character in its own colour; layers is not
// changed. False when an image could not be made (what could be rendered is cached). With pool
// the characters are rendered on its threads, to the same bytes as on the calling thread alone.
bool RenderTextImage(std::span<const stCharAttr> chars, CFESArray* cache,
                     std::span<const QPointF> positions, const stTextParams* params,
                     const stLayerSet* layers, float sx, float sy, int angle, stImage* out,
                     orvella::RenderPool* pool = nullptr);

// One character by itself, with its glyph's top-left at (x, y), into a new image of its shadow,
// edge and outline, and fill; also drawn into target when given. False, out untouched, when the
// image cannot be made.
bool RenderCharImage(stImage* out, const stCharAttr* ch, const stTextParams* params,
                     const stLayerSet* layers, float x, float y, float sx, float sy,
                     QPainter* target);

// Replaces the image by itself rotated by angle about centre (in the image's coordinates) into
// its bounding rectangle, moving x and y by that rectangle's top-left. False, the image left as it
// was, when the rotated image cannot be made.
bool RotateRenderedImage(stImage* image, QPoint centre, int angle);
