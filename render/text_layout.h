#pragma once

// Font metrics of characters and the layout of character arrays into lines: each character is
// measured in its own font and placed by its own advance plus letter spacing (no kerning), lines
// are wrapped at spaces, and the effect settings become pixel margins around a character.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QPointF>

#include "platform/glyphs.h"
#include "records/attribute_records.h"
#include "render/rect_i.h"

namespace orvella {

// One line of a layout: its height and its first and last character (a carriage return ending the
// line belongs to it).
struct TextLine {
  float height = 0;
  int32_t first = 0;
  int32_t last = 0;
};

// Ascent and descent in pixels of a line set in a font size.
struct FontSizeMetric {
  uint16_t ascent;
  uint16_t descent;
};

// The table row of a font size; sizes outside 0 to 999 (from damaged files) take the nearest row.
FontSizeMetric fontSizeMetric(int32_t pointSize);

// Font size in points to pixels.
int32_t fontPixelSize(float pointSize);

}  // namespace orvella

// Indexed by the font size in points, 0 to 999: use orvella::fontSizeMetric for sizes from records.
extern const std::array<orvella::FontSizeMetric, 1000> g_FontSizeMetrics;

// The margins of a character or shape image, in pixels (filled by GetEffectMargins).
struct stEffectBox {
  int32_t shadowDx;
  int32_t shadowDy;
  int32_t edgeWidth;
  int32_t outlineWidth;
  int32_t borderWidth;      // edge + outline
  int32_t edgeSoftness;     // the three softness values are 3 x the scaled setting
  int32_t borderSoftness;
  int32_t shadowSoftness;
  int32_t shadowWidth;
  int32_t shadowHeight;
  int32_t bodyWidth;
  int32_t bodyHeight;
  int32_t shadowLeft;       // shadowRect's left and top
  int32_t shadowTop;
  int32_t bodyLeft;         // bodyRect's left and top
  int32_t bodyTop;
  orvella::RectI shadowRect;
  orvella::RectI bodyRect;
  orvella::RectI innerRect;
  orvella::RectI glyphRect;
  orvella::RectI unionRect;
  // Where the image lies in the caller's coordinates: the union before any shift to the origin.
  int32_t unionX;
  int32_t unionY;
  int32_t unionWidth;
  int32_t unionHeight;
  int32_t width;            // of the union
  int32_t height;
  int32_t originX;
  int32_t originY;
  orvella::RectI unshiftedBodyRect;
};
static_assert(sizeof(stEffectBox) == 48 * 4);

// 16.16 fixed point, truncated toward zero (clamped to the int32 range).
int32_t ToFixed16(double value);

// The glyph transform of a character's shear (tenths of the horizontal shift per unit of height).
void MakeShearMatrix(orvella::GlyphMatrix* out, int shear);

// Measures the character in its own font and size and stores its five glyph metrics. Width
// percentage and shear apply only when useWidthAndShear is set.
void GetCharMetrics(stCharAttr* ch, bool useWidthAndShear);

// The black box {width, height} of the character at scale; `font`, when given, receives the font
// the glyph passes draw it with.
void GetScaledCharMetrics(const stCharAttr* ch, float sx, float sy, int32_t size[2],
                          orvella::GlyphFontSpec* font);

// Lays the characters out into lines from (left, top), the first baseline at top. positions gets
// n + 1 entries (the last is the caret after the text), lines one per line, bounds the rectangle
// of the ink and line boxes. Nothing happens for an empty array.
void LayoutTextLines(std::vector<QPointF>* positions, std::vector<orvella::TextLine>* lines,
                     float left, float top, orvella::RectI* bounds,
                     std::span<const stCharAttr> chars, float sx, float sy);

// Wraps the text to maxWidth (measured on positions from LayoutTextLines at scale 1) by turning
// spaces into carriage returns, re-measured. A run of characters without a space that is itself
// too wide for a line (Chinese has no spaces) also breaks between its characters, where a new
// carriage return is inserted.
void FindLineBreaks(std::span<const QPointF> positions, std::vector<stCharAttr>* chars, int maxWidth);

// Where a line may also end inside a run of characters between spaces and line ends that is at
// least maxWidth wide (measured on positions as above): entry k is set when a line may end
// before chars[k] by Unicode line breaking, which never puts closing punctuation at a line's
// start or opening punctuation at its end, and never breaks a Latin word. Entries of narrower
// runs stay clear, so text whose words fit keeps breaking at spaces only.
std::vector<bool> breaksInsideWideRuns(std::span<const QPointF> positions, std::span<const stCharAttr> chars,
                                       double maxWidth);

// Inserts a carriage return before each of the ascending indices `before`, in the format of the
// character it follows, measured by `measure`. `marks`, when given, holds one flag per character:
// it is kept in step, with the new line ends set.
void insertLineEnds(std::vector<stCharAttr>* chars, std::span<const size_t> before,
                    const std::function<void(stCharAttr*)>& measure, std::vector<bool>* marks = nullptr);

void GetEffectMargins(int x, int y, int width, int height, const stTextParams* params, float sx,
                      float sy, bool relative, stEffectBox* out);

// Where the rendered image of one character will lie (pixels not touched).
void GetCharImageBox(float x, float y, stImage* out, const stCharAttr* ch,
                     const stTextParams* params, float sx, float sy);
// The same as {x, y, width, height}.
void GetCharImageRect(int32_t out[4], float x, float y, const stCharAttr* ch,
                      const stTextParams* params, float sx, float sy);

// The text rasteriser's per-character set-up: the margins relative to the image, and the font.
void GetCharLayout(const QPointF* position, const stCharAttr* ch, const stTextParams* params,
                   float sx, float sy, orvella::GlyphFontSpec* font, stEffectBox* out);

// The rectangle an object's image covers with its effects, rotated by angle about its own centre.
void GetObjectBounds(orvella::RectI* out, const stTextParams* params, int left, int top,
                     int right, int bottom, int angle, float sx = 1.0f, float sy = 1.0f);

// shared[i] = j + 1 for the first j < i with the same code and own colour, else 0 (always 0 for
// spaces, carriage returns and code 0). shared gets one entry per character.
void FindSharedChars(std::span<const stCharAttr> chars, std::vector<int32_t>* shared);
