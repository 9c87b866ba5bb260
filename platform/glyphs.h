#pragma once

// Glyph metrics and outlines of TrueType and OpenType (CFF) fonts through FreeType, in the terms
// the Windows glyph calls used: a font of a face name at an em height in pixels with an optional
// average character width, a 2x2 transform in 16.16 fixed point, black boxes and origins in
// whole pixels. Characters are measured one by one: there is no kerning.
//
// Every thread keeps its own FreeType library and faces (FreeType objects are not safe to share),
// so the UI, engine and band threads may measure and outline glyphs at the same time.

#include <cstdint>

#include <QPointF>
#include <QString>

namespace orvella {

// What a Windows LOGFONT carried for glyph work.
struct GlyphFontSpec {
  QString faceName;
  uint8_t charset = 0;
  uint8_t pitchAndFamily = 0;
  int32_t pixelSize = 0;  // em height in pixels
  int32_t width = 0;      // average character width in pixels; 0 or less: the face's own
  bool operator==(const GlyphFontSpec&) const = default;
};

// x' = eM11 x + eM21 y, y' = eM12 x + eM22 y, in glyph space (y up from the baseline), each
// element 16.16 fixed point. Applied after the horizontal scaling of the font's width.
struct GlyphMatrix {
  int32_t eM11 = 65536;
  int32_t eM12 = 0;
  int32_t eM21 = 0;
  int32_t eM22 = 65536;
  bool operator==(const GlyphMatrix&) const = default;
};

// The transformed glyph's control box rounded outwards to whole pixels, and its advance.
struct GlyphMetrics {
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  int32_t originX = 0;  // left of the box from the pen position
  int32_t originY = 0;  // top of the box above the baseline
  int32_t advance = 0;
};

enum class GlyphResult : uint8_t {
  Ok,
  NoFont,    // no font file for the face, or it could not be opened
  BadGlyph,  // the size is out of range, or the glyph cannot be loaded as an outline
};

// Receives one outline, figure by figure, in transformed glyph space (pixels).
class GlyphOutlineSink {
 public:
  virtual ~GlyphOutlineSink() = default;
  // Called once, before any figure, with the glyph's metrics under the measuring matrix and under
  // the outline's own.
  virtual void begin(const GlyphMetrics& measured, const GlyphMetrics& outlined) = 0;
  virtual void moveTo(QPointF p) = 0;
  virtual void lineTo(QPointF p) = 0;
  virtual void quadTo(QPointF control, QPointF end) = 0;
  virtual void cubicTo(QPointF control1, QPointF control2, QPointF end) = 0;
  virtual void closeFigure() = 0;
};

// Sizes above this are refused: no font size of the program comes near it.
inline constexpr int32_t kMaxGlyphPixelSize = 16384;

// The face's average character width at the fontSpec's pixel size (the OS/2 average, as Windows
// reports it); 0 when the font cannot be loaded.
int32_t fontAverageCharWidth(const GlyphFontSpec& font);

// `code` is a UTF-16 unit; a lone surrogate is a missing glyph, as is a code the face lacks.
GlyphResult measureGlyph(const GlyphFontSpec& font, uint32_t code, const GlyphMatrix& matrix,
                         GlyphMetrics* metrics);
// The glyph is loaded once for both matrices.
GlyphResult outlineGlyph(const GlyphFontSpec& font, uint32_t code, const GlyphMatrix& measureMatrix,
                         const GlyphMatrix& outlineMatrix, GlyphOutlineSink& sink);

}  // namespace orvella
