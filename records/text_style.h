#pragma once

// The text style record of the style library: the styled text's first character (its font and
// colour), its effect settings and its layers, and the style's thumbnail file name.

#include <cstddef>
#include <cstdint>

#include "records/attribute_records.h"

#pragma pack(push, 1)

struct stText {
  stCharAttr character;
  stTextParams textParams;
  stLayerSet layerSet;
  char16_t thumbnailName[260];  // zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(stText) == 4714);
static_assert(offsetof(stText, character) == 0);
static_assert(offsetof(stText, textParams) == 118);
static_assert(offsetof(stText, layerSet) == 186);
static_assert(offsetof(stText, thumbnailName) == 4194);
