#pragma once

// The software key's scaling of frame rows, each byte c to round(c x level / 255) for a level
// below 255, in vector forms: the stores bypass the cache (the frame is read next by the sink).
// The AVX2 form is the only code built with AVX2 flags, and runs only where keyScaleWide() says so.
// Plain C++.

#include <cstddef>
#include <cstdint>

namespace orvella::key_scale {

// The bytes from s to d, d on a 16-byte boundary, 16 (SSE2) or 32 (AVX2) at a time; each returns
// how many it did, a multiple of 16, and leaves the rest to the caller.
size_t scaleSse2(const uint8_t* s, uint8_t* d, size_t bytes, uint16_t level);
size_t scaleAvx2(const uint8_t* s, uint8_t* d, size_t bytes, uint16_t level);

// Whether the AVX2 form may run: the processor has it and the instruction-set cap lets it.
bool keyScaleWide();

}  // namespace orvella::key_scale
