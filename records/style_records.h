#pragma once

// The saved styles of the style library, as its list files store them.

#include <cstddef>

#include "records/attribute_records.h"

#pragma pack(push, 1)

// A text style.
struct stText {
  stCharAttr character;          // the styled text's first character: its font and colour
  stTextParams textParams;
  stLayerSet layerSet;
  char16_t thumbnailName[260];   // bare name in the style's folder, zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(stText) == 4714);
static_assert(offsetof(stText, character) == 0);
static_assert(offsetof(stText, textParams) == 118);
static_assert(offsetof(stText, layerSet) == 186);
static_assert(offsetof(stText, thumbnailName) == 4194);

#pragma pack(push, 1)

// A colour style: one paint layer.
struct stColor {
  stLayer layer;
  char16_t thumbnailName[260];   // bare name in the style's folder, zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(stColor) == 1188);
static_assert(offsetof(stColor, layer) == 0);
static_assert(offsetof(stColor, thumbnailName) == 668);
