#pragma once

// Glyph outlines as vector paths: every character of a title is filled, widened and stroked as a
// path, never drawn as rasterised text. Lines, quadratic splines (TrueType) and cubic curves
// (OpenType CFF) all come through; quadratics become cubic Bezier curves.

#include <cstdint>

#include <QPainterPath>

#include "platform/glyphs.h"

// The font of one character, as GetCharLayout gives it.
class CGlyphFont {
 public:
  void SetFont(const orvella::GlyphFontSpec* font) { font_ = font ? *font : orvella::GlyphFontSpec{}; }
  const orvella::GlyphFontSpec& font() const { return font_; }

 private:
  orvella::GlyphFontSpec font_;
};

struct GlyphPathRequest {
  int32_t code = 0;
  float x = 0;  // left and top of the character's glyph box in the target
  float y = 0;
  orvella::GlyphMatrix matrix;
  QPainterPath* path = nullptr;
  int32_t shear = 0;
};

// BuildGlyphPath results.
inline constexpr int kGlyphPathOk = 0;
inline constexpr int kGlyphPathInvalid = 2;       // no font holder or no path
inline constexpr int kGlyphPathRasterError = 7;   // the font or the glyph could not be loaded

// Sets the path's fill rule to winding and appends the glyph's figures; always 1.
int BuildCharPath(QPainterPath* path, int code, const CGlyphFont* font, float x, float y, int shear);

// Appends the glyph's closed figures, its ink's top-left at (x, y), y growing downwards.
int BuildGlyphPath(const CGlyphFont* font, GlyphPathRequest request);
