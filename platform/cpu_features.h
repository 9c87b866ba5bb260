#pragma once

// What the processor and the system let the vector bodies use, asked once by whoever picks a
// body. Plain C++.

#include <cstdint>

namespace orvella {

// Whether AVX2 bodies may run: the processor has AVX2 (leaf 7 EBX) and the system saves its
// registers (OSXSAVE and AVX in leaf 1 ECX, XCR0 bits 1 and 2).
bool avx2FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);

// avx2FromFeatures of this processor and system.
bool detectAvx2();

}  // namespace orvella
