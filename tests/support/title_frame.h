// A frame like a rendered title, for codec and filter tests and benchmarks. Plain C++.
#pragma once

#include <cstdint>
#include <vector>

namespace orvella::test {

// width x height BGRA pixels (straight alpha), fully transparent but for two lines of
// anti-aliased white strokes with a soft dark edge. The same seed gives the same frame.
std::vector<uint8_t> titleFrame(int width, int height, uint32_t seed);

}  // namespace orvella::test
