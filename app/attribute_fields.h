#pragma once

// The numeric fields of the attribute and effect commands, one descriptor per command id: where
// the value is read from, its range, where it is stored and under which id it is sent on.

#include <cstdint>

#include "records/page_effect.h"

namespace orvella {

enum class FieldKind {
  FontSize,      // character format size of the target block; sent with kCmdFontSize
  LayerAlpha,    // alpha byte of the current layer
  LayerColor,    // one colour byte of the current layer; slot is its shift
  TextParam,     // effect setting `slot` of the target block
  FontScale,     // width, spacing, leading, shear (slot 0 to 3) of the target font part
  PictureAlpha,  // the one selected picture's alpha, stored nowhere in the frame
  Effect,        // effect block of the selected pages or the current-index page
  EffectSlider,  // the same, read from a slider's position
  ScrollEffect,  // effect block of the current-index roll or crawl page
};

struct FieldRule {
  int32_t id;
  int32_t field;  // the control the value is read from and shown in
  int32_t step;   // 0: the operator's entry in `field`; +1 or -1: increment or decrement
  FieldKind kind;
  int32_t slot;
  int32_t min;
  int32_t max;
  int32_t sendId;
};

// The descriptor of `id`; null when it is not a numeric field's command.
const FieldRule* findField(int32_t id);

// The effect block's member a slot names (Effect, EffectSlider, ScrollEffect).
int32_t stPageEffect::*effectMember(int32_t slot);

inline int32_t clampTo(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace orvella
