#pragma once

// The attribute records: every visual property of an object, held as fixed-size records that are
// also the bytes of the page, project, style and settings files. Byte-packed, no padding,
// little-endian; colours are ARGB words. Never bind a pointer or reference to one of their
// fields (they may lie at odd addresses): copy the value, or use the accessors at the end.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <QString>
#include <QStringView>

#include "records/record_bytes.h"

#pragma pack(push, 1)

// One paint layer of an object.
struct stLayer {
  int32_t fillType;        // 0 solid colour, 1 gradient, 2 texture
  uint32_t color;          // solid fill; its alpha is the layer's opacity
  int32_t gradientKind;    // 0 linear, 1 path gradient centred in the painted rectangle
  int16_t gradientAngle;   // degrees, linear kind
  int16_t stopCount;       // valid stops, 0 to 16; all 16 are stored regardless
  float stopPositions[16]; // 0.0 to 1.0 along the gradient
  uint32_t stopColors[16];
  char16_t texturePath[260];  // picture file of a texture fill, zero-terminated
  int32_t stretch;         // 1: texture stretched to the painted rectangle; else its own size
};

// The six layers: fill, edge, outline, shadow, then two spares that are only stored and copied.
struct stLayerSet {
  static constexpr int kLayerCount = 6;
  static constexpr int kFill = 0;
  static constexpr int kEdge = 1;
  static constexpr int kOutline = 2;
  static constexpr int kShadow = 3;

  // Opaque black in the colour and every stop colour of each layer; every other byte is left as
  // it was, because the holder copies its current layers over the set at once.
  stLayerSet();

  stLayer layers[kLayerCount];
};

// The 17 effect settings. Only seven have a role; the others are kept and copied as they are.
struct stTextParams {
  static constexpr int kCount = 17;
  static constexpr int kEdgeSize = 3;         // 0 to 30
  static constexpr int kOutlineSize = 4;      // 0 to 30
  static constexpr int kEdgeSoftness = 5;     // glow of the edge, 0 to 20
  static constexpr int kShadowType = 8;       // 0 drop, 1 drag
  static constexpr int kShadowOffsetX = 9;    // -50 to 50
  static constexpr int kShadowOffsetY = 10;   // -50 to 50
  static constexpr int kShadowSoftness = 13;  // 0 to 20

  int32_t settings[kCount];  // pixels at 100 % scale
};

// A character format; charset and pitch/family keep their Windows values.
struct stFontDesc {
  uint8_t charset;          // e.g. 0x81 Hangeul
  uint8_t pitchAndFamily;
  int32_t pointSize;
  char16_t faceName[32];    // zero-terminated when read back from our own files only
};

// The font part of a character or of an attribute block.
struct stFontAttr {
  stFontDesc desc;
  int32_t widthPercent;     // of the normal glyph width, 20 to 400
  int32_t letterSpacing;    // pixels at 100 %, -100 to 100
  int32_t leading;          // extra line spacing in pixels, -100 to 100
  int32_t shear;            // slant in tenths of the glyph height; 10 is 45 degrees
};

// The whole attribute block.
struct stAttribute {
  stLayerSet layerSet;
  stTextParams textParams;
  stFontAttr font;
};

// One character of a text or timer/clock object.
struct stCharAttr {
  // Width 100 and everything from the width on zero; the code and the character format (bytes 0
  // to 73) are left as they were, so a caller always fills them.
  stCharAttr();

  int32_t code;             // UTF-16 unit in the low 16 bits; 0x0D ends a line
  stFontAttr font;
  uint32_t color;           // fill colour when the object's fill layer is solid
  int32_t blink;            // 1: marked as blinking
  // Glyph metrics from the font measurement, stored and read back as they are.
  int32_t boxWidth;         // black box width (a space: its advance)
  int32_t boxHeight;
  int32_t originX;          // black box offset from the pen position
  int32_t advance;
  int32_t originY;
};

#pragma pack(pop)

// A rendered image and its place. Runtime only, never stored: whoever holds it owns the pixels
// and frees them when the image is replaced or dropped; copying the record shares the pointer.
struct stImage {
  uint32_t* pixels;         // rows of width 32-bit pixels; null when there is no image
  int32_t x;                // in the producer's coordinates
  int32_t y;
  int32_t width;
  int32_t height;
};

static_assert(sizeof(stLayer) == 668);
static_assert(offsetof(stLayer, fillType) == 0);
static_assert(offsetof(stLayer, color) == 4);
static_assert(offsetof(stLayer, gradientKind) == 8);
static_assert(offsetof(stLayer, gradientAngle) == 12);
static_assert(offsetof(stLayer, stopCount) == 14);
static_assert(offsetof(stLayer, stopPositions) == 16);
static_assert(offsetof(stLayer, stopColors) == 80);
static_assert(offsetof(stLayer, texturePath) == 144);
static_assert(offsetof(stLayer, stretch) == 664);

static_assert(sizeof(stLayerSet) == 4008);
static_assert(offsetof(stLayerSet, layers) == 0);

static_assert(sizeof(stTextParams) == 68);
static_assert(offsetof(stTextParams, settings) == 0);

static_assert(sizeof(stFontDesc) == 70);
static_assert(offsetof(stFontDesc, charset) == 0);
static_assert(offsetof(stFontDesc, pitchAndFamily) == 1);
static_assert(offsetof(stFontDesc, pointSize) == 2);
static_assert(offsetof(stFontDesc, faceName) == 6);

static_assert(sizeof(stFontAttr) == 86);
static_assert(offsetof(stFontAttr, desc) == 0);
static_assert(offsetof(stFontAttr, widthPercent) == 70);
static_assert(offsetof(stFontAttr, letterSpacing) == 74);
static_assert(offsetof(stFontAttr, leading) == 78);
static_assert(offsetof(stFontAttr, shear) == 82);

static_assert(sizeof(stAttribute) == 4162);
static_assert(offsetof(stAttribute, layerSet) == 0);
static_assert(offsetof(stAttribute, textParams) == 4008);
static_assert(offsetof(stAttribute, font) == 4076);

static_assert(sizeof(stCharAttr) == 118);
static_assert(offsetof(stCharAttr, code) == 0);
static_assert(offsetof(stCharAttr, font) == 4);
static_assert(offsetof(stCharAttr, color) == 90);
static_assert(offsetof(stCharAttr, blink) == 94);
static_assert(offsetof(stCharAttr, boxWidth) == 98);
static_assert(offsetof(stCharAttr, boxHeight) == 102);
static_assert(offsetof(stCharAttr, originX) == 106);
static_assert(offsetof(stCharAttr, advance) == 110);
static_assert(offsetof(stCharAttr, originY) == 114);

static_assert(sizeof(stImage) == 24);
static_assert(offsetof(stImage, pixels) == 0);
static_assert(offsetof(stImage, x) == 8);
static_assert(offsetof(stImage, y) == 12);
static_assert(offsetof(stImage, width) == 16);
static_assert(offsetof(stImage, height) == 20);

static_assert(std::is_trivially_copyable_v<stLayer> && std::is_trivially_copyable_v<stLayerSet> &&
              std::is_trivially_copyable_v<stTextParams> && std::is_trivially_copyable_v<stFontDesc> &&
              std::is_trivially_copyable_v<stFontAttr> && std::is_trivially_copyable_v<stAttribute> &&
              std::is_trivially_copyable_v<stCharAttr> && std::is_trivially_copyable_v<stImage>);
static_assert(std::is_trivial_v<stLayer> && std::is_trivial_v<stTextParams> &&
              std::is_trivial_v<stFontDesc> && std::is_trivial_v<stFontAttr> &&
              std::is_trivial_v<stImage>);

namespace orvella {

// Bytes of stCharAttr that its constructor leaves alone: the code and the character format.
inline constexpr size_t kCharAttrKeptBytes = offsetof(stCharAttr, font) + offsetof(stFontAttr, widthPercent);

// A character record with the code and format zero and the rest as the constructor sets it:
// what a grown array of characters gets in each new element. The compiler may treat the bytes a
// constructor does not write as undefined, so growing code copies this instead of relying on
// storage zeroed before construction.
stCharAttr blankCharAttr();

// The ranges a character format keeps to: sizes of 1 to 999 points and widths of 20 to 400 %.
inline constexpr int32_t kMinPointSize = 1;
inline constexpr int32_t kMaxPointSize = 999;
inline constexpr int32_t kMinWidthPercent = 20;
inline constexpr int32_t kMaxWidthPercent = 400;
// Brings a format read from a file or given by a command into those ranges.
inline void clampFontRanges(stFontAttr& font) {
  // Copies first: the records are packed, so their fields may not be bound to references.
  const int32_t size = font.desc.pointSize, width = font.widthPercent;
  font.desc.pointSize = size < kMinPointSize ? kMinPointSize : size > kMaxPointSize ? kMaxPointSize : size;
  font.widthPercent = width < kMinWidthPercent   ? kMinWidthPercent
                      : width > kMaxWidthPercent ? kMaxWidthPercent
                                                 : width;
}

// The fixed UTF-16 fields, read up to their terminator or their end, and written only when the
// text fits with its terminator (false, field unchanged, otherwise).
QString texturePath(const stLayer& layer);
bool setTexturePath(stLayer& layer, QStringView path);
QString faceName(const stFontDesc& desc);
bool setFaceName(stFontDesc& desc, QStringView name);

}  // namespace orvella
