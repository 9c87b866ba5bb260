#pragma once

// What the processor and the system let the vector bodies use, asked once by whoever picks a
// body. Plain C++.

#include <cstdint>

namespace orvella {

// Whether AVX2 bodies may run: the processor has AVX2 (leaf 7 EBX) and the system saves its
// registers (OSXSAVE and AVX in leaf 1 ECX, XCR0 bits 1 and 2).
bool avx2FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);

// Whether AVX-512 bodies using its foundation and byte and word instructions may run: AVX2 may,
// the processor has AVX512F and AVX512BW (leaf 7 EBX bits 16 and 30) and the system saves the
// mask and upper ZMM registers (XCR0 bits 5 to 7).
bool avx512FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0);

// avx2FromFeatures and avx512FromFeatures of this processor and system.
bool detectAvx2();
bool detectAvx512();

}  // namespace orvella
