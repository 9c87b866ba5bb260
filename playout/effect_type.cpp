/*
 * Bounds-checked lookups into the transition table.
 */
#include "playout/effect_type.h"

#include <algorithm>

namespace orvella {

const stEffectType& effectTypeRow(int type) {
  if (type < 0 || type >= kEffectTypeCount) return kEffectTypes[kCutInTransition];
  // Found by position, so row order must match type numbers.
  return kEffectTypes[type];
}

// Speed 12 reads steps[9].
int32_t effectStep(const int32_t* steps, int speed) { return steps[std::clamp(speed, 1, 10) - 1]; }

}  // namespace orvella
