#pragma once

// Rolls and crawls move a page larger than the output through it band by band: the next rows (or
// columns) of the band on air are copied just outside the output window and the window moves
// onto them. The generators themselves are EffectDecklink::Roll and EffectDecklink::Crawl.

#include <cstdint>

struct stPageEffect;

namespace orvella {

// The block's in speed. The user interface changes it while a roll runs (the engine's SpeedUp and
// SlowDown) and the roll reads it once per pass, so both sides go through these: one atomic access.
int32_t scrollSpeed(const stPageEffect& block);
void setScrollSpeed(stPageEffect& block, int32_t speed);

}  // namespace orvella
