#pragma once

// The shape style record of the style library: what a shape style gallery item holds. Stored as
// its own bytes in "style.stshape".

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "records/attribute_records.h"

#pragma pack(push, 1)

struct stShape {
  stTextParams textParams;
  stLayerSet layerSet;
  char16_t thumbnailName[260];  // bare file name of the gallery thumbnail, zero-terminated
};

#pragma pack(pop)

static_assert(sizeof(stShape) == 4596);
static_assert(offsetof(stShape, textParams) == 0);
static_assert(offsetof(stShape, layerSet) == 68);
static_assert(offsetof(stShape, thumbnailName) == 4076);
static_assert(std::is_trivially_copyable_v<stShape>);
