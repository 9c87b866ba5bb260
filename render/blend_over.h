#pragma once

// The wide form of the premultiplied source-over row that composes character layers: the
// whole steps of eight pixels, with AVX2, only where blendOverEightRuns() says so. It gives the
// bytes of the four-pixel form; the caller blends the pixels past the count it returns.

#include <cstdint>

namespace orvella {

bool blendOverEightRuns();
int64_t blendOverEight(uint32_t* d, const uint32_t* s, int64_t n);

}  // namespace orvella
