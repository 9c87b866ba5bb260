/*
 * Sets the starting values of the packed attribute records and converts their fixed UTF-16 fields
 * to and from strings.
 */
#include "records/attribute_records.h"

#include <cstring>

#include "records/fixed_string.h"

namespace {
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Capacity in UTF-16 units, terminator included: 520 bytes give 260 units, so a path of at most
// 259 fits.
constexpr size_t kTextureUnits = sizeof(stLayer::texturePath) / sizeof(char16_t);
constexpr size_t kFaceUnits = sizeof(stFontDesc::faceName) / sizeof(char16_t);
}  // namespace

stLayerSet::stLayerSet() {
  for (stLayer& layer : layers) {
    layer.color = kOpaqueBlack;
    for (int i = 0; i < 16; ++i) layer.stopColors[i] = kOpaqueBlack;
  }
}

stCharAttr::stCharAttr() {
  font.widthPercent = 100;
  font.letterSpacing = 0;
  font.leading = 0;
  font.shear = 0;
  color = 0;
  blink = 0;
  boxWidth = 0;
  boxHeight = 0;
  originX = 0;
  advance = 0;
  originY = 0;
}

namespace orvella {

stCharAttr blankCharAttr() {
  stCharAttr c;
  // Clears the 4 bytes of the code and the 70 of the character format, stopping at 74 so that the
  // width of 100 set by the constructor survives.
  std::memset(static_cast<void*>(&c), 0, kCharAttrKeptBytes);
  return c;
}

QString texturePath(const stLayer& layer) {
  return packedFixedToString<kTextureUnits>(layer.texturePath);
}

bool setTexturePath(stLayer& layer, QStringView path) {
  return stringToPackedFixed<kTextureUnits>(path, layer.texturePath);
}

QString faceName(const stFontDesc& desc) {
  return packedFixedToString<kFaceUnits>(desc.faceName);
}

bool setFaceName(stFontDesc& desc, QStringView name) {
  return stringToPackedFixed<kFaceUnits>(name, desc.faceName);
}

}  // namespace orvella
