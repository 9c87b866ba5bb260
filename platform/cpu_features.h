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

// The instruction-set levels the vector bodies of every kernel family are chosen by, each level
// holding the ones below it. Sse41 also needs SSE3 and SSSE3.
enum class CpuLevel { Plain, Sse2, Sse41, Avx2, Avx512 };

// The highest level the feature registers allow: leaf 1 ECX and EDX, leaf 7 EBX, XCR0.
CpuLevel cpuLevelFromFeatures(uint32_t leaf1Ecx, uint32_t leaf1Edx, uint32_t leaf7Ebx, uint64_t xcr0);
// The highest level of this processor and system.
CpuLevel detectCpuLevel();

// The level a value of ORVELLA_CPU_MAX names ("avx2", "sse4.1", "sse2", "plain"); false for
// any other value.
bool cpuLevelFromName(const char* name, CpuLevel* level);
// The detected level lowered to ORVELLA_CPU_MAX; an unknown value or a level above the detected
// one leaves it. Read again at each call: each family keeps the bodies it chose when it chose them.
CpuLevel cpuLevel();
// Whether the bodies of `level` may run: the processor has them and the cap lets them.
inline bool cpuAllows(CpuLevel level) { return cpuLevel() >= level; }

}  // namespace orvella
