#pragma once

// The transition table: one row per effect type, its generator and its step for each speed.
// Type 0 is the roll, 1 the crawl, 2 to 34 the named transitions.

#include <cstdint>

#include "records/page_effect.h"

class EffectDecklink;
struct stPageEffect;

using EffectGenerator = void (EffectDecklink::*)(stPageEffect* block, int phase, const int32_t* steps);

struct stEffectType {
  int32_t type;
  EffectGenerator generator;
  int32_t steps[10];  // for speeds 1 to 10: cells, lines or pixels per pass
};

namespace orvella {

// The types themselves (roll, crawl, none, cut, ...) and their count are in records/page_effect.h.
extern const stEffectType kEffectTypes[kEffectTypeCount];

// The type's row. Types come from page and schedule files: one outside 0..34 plays as a cut, so
// a file can never pick the function that is called.
const stEffectType& effectTypeRow(int type);

// steps[speed - 1], the speed taken into 1..10 (a speed of 0 would index before the row and a step
// of 0 would never end a transition).
int32_t effectStep(const int32_t* steps, int speed);

}  // namespace orvella
