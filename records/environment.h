#pragma once

// The program's options block, stored whole in the environment settings file. Byte-packed and
// little-endian like the attribute records; its 32-bit fields lie at unaligned offsets.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <QString>
#include <QStringView>

#include "records/fixed_string.h"
#include "records/record_bytes.h"

#pragma pack(push, 1)

struct stEnvironment {
  int32_t previewOnLeft;        // preview window on the left of the play page
  int32_t autoBackup;           // automatic backup saving on
  int32_t autoBackupMinutes;    // 1 to 60
  uint16_t language;            // 4 Chinese, 9 English, 0x12 Korean
  int32_t backgroundKind;       // editor background: 0 colour, 1 checkerboard, 2 image
  uint32_t backgroundColor;     // ARGB
  int32_t checkerSize;          // checkerboard square in pixels
  char16_t backgroundImage[260];  // image path, zero-terminated when it fits
  int32_t gridOn;
  int32_t gridSpacing;          // pixels
  uint32_t gridColor;           // ARGB
  int32_t safetyZonesOn;
  int32_t safetyZone1Margin;    // percent
  int32_t safetyZone2Margin;    // percent
  int32_t markSdArea;
  int32_t reserved[4];          // written as 0
};

#pragma pack(pop)

static_assert(sizeof(stEnvironment) == 590);
static_assert(offsetof(stEnvironment, previewOnLeft) == 0);
static_assert(offsetof(stEnvironment, autoBackup) == 4);
static_assert(offsetof(stEnvironment, autoBackupMinutes) == 8);
static_assert(offsetof(stEnvironment, language) == 12);
static_assert(offsetof(stEnvironment, backgroundKind) == 14);
static_assert(offsetof(stEnvironment, backgroundColor) == 18);
static_assert(offsetof(stEnvironment, checkerSize) == 22);
static_assert(offsetof(stEnvironment, backgroundImage) == 26);
static_assert(offsetof(stEnvironment, gridOn) == 546);
static_assert(offsetof(stEnvironment, gridSpacing) == 550);
static_assert(offsetof(stEnvironment, gridColor) == 554);
static_assert(offsetof(stEnvironment, safetyZonesOn) == 558);
static_assert(offsetof(stEnvironment, safetyZone1Margin) == 562);
static_assert(offsetof(stEnvironment, safetyZone2Margin) == 566);
static_assert(offsetof(stEnvironment, markSdArea) == 570);
static_assert(offsetof(stEnvironment, reserved) == 574);
static_assert(std::is_trivial_v<stEnvironment> && std::is_standard_layout_v<stEnvironment>);

namespace orvella {

// The background image path, bounded as the other fixed fields (a checksum-valid file may still
// hold 260 units without a terminator).
inline QString backgroundImagePath(const stEnvironment& env) {
  return packedFixedToString<sizeof(stEnvironment::backgroundImage) / sizeof(char16_t)>(env.backgroundImage);
}

inline bool setBackgroundImagePath(stEnvironment& env, QStringView path) {
  return stringToPackedFixed<sizeof(stEnvironment::backgroundImage) / sizeof(char16_t)>(path, env.backgroundImage);
}

}  // namespace orvella
