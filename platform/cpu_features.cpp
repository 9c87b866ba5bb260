#include "platform/cpu_features.h"

#include <cpuid.h>

#include <cstdlib>
#include <cstring>

namespace orvella {

bool avx2FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0) {
  const bool osSavesYmm = (leaf1Ecx >> 27) & 1;  // OSXSAVE: XGETBV is there to ask
  const bool avx = (leaf1Ecx >> 28) & 1;
  const bool avx2 = (leaf7Ebx >> 5) & 1;
  // The system must save the XMM and YMM halves of the registers across a switch.
  return osSavesYmm && avx && avx2 && (xcr0 & 6) == 6;
}

bool avx512FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0) {
  const bool foundation = (leaf7Ebx >> 16) & 1;
  const bool bytesAndWords = (leaf7Ebx >> 30) & 1;
  return avx2FromFeatures(leaf1Ecx, leaf7Ebx, xcr0) && foundation && bytesAndWords && (xcr0 & 0xe0) == 0xe0;
}

namespace {

struct Features {
  uint32_t leaf1Ecx = 0;
  uint32_t leaf1Edx = 0;
  uint32_t leaf7Ebx = 0;
  uint64_t xcr0 = 0;
};

Features features() {
  Features f;
  unsigned eax = 0, ebx = 0, ecx1 = 0, edx1 = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx1, &edx1)) return f;
  unsigned ebx7 = 0, ecx7 = 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx7, &ecx7, &edx)) return f;
  f.leaf1Ecx = ecx1;
  f.leaf1Edx = edx1;
  f.leaf7Ebx = ebx7;
  if ((ecx1 >> 27) & 1) {  // OSXSAVE: XGETBV is there to ask
    uint32_t lo = 0, hi = 0;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    f.xcr0 = static_cast<uint64_t>(hi) << 32 | lo;
  }
  return f;
}

}  // namespace

CpuLevel cpuLevelFromFeatures(uint32_t leaf1Ecx, uint32_t leaf1Edx, uint32_t leaf7Ebx, uint64_t xcr0) {
  const bool sse2 = (leaf1Edx >> 26) & 1;
  const bool sse3 = leaf1Ecx & 1;
  const bool ssse3 = (leaf1Ecx >> 9) & 1;
  const bool sse41 = (leaf1Ecx >> 19) & 1;
  // A hypervisor may mask a level: nothing above the gap runs.
  if (!sse2) return CpuLevel::Plain;
  if (!(sse3 && ssse3 && sse41)) return CpuLevel::Sse2;
  if (!avx2FromFeatures(leaf1Ecx, leaf7Ebx, xcr0)) return CpuLevel::Sse41;
  if (!avx512FromFeatures(leaf1Ecx, leaf7Ebx, xcr0)) return CpuLevel::Avx2;
  return CpuLevel::Avx512;
}

CpuLevel detectCpuLevel() {
  static const CpuLevel level = [] {
    const Features f = features();
    return cpuLevelFromFeatures(f.leaf1Ecx, f.leaf1Edx, f.leaf7Ebx, f.xcr0);
  }();
  return level;
}

bool cpuLevelFromName(const char* name, CpuLevel* level) {
  struct Named {
    const char* name;
    CpuLevel level;
  };
  static constexpr Named kNames[] = {
      {"avx2", CpuLevel::Avx2}, {"sse4.1", CpuLevel::Sse41}, {"sse2", CpuLevel::Sse2}, {"plain", CpuLevel::Plain}};
  if (!name) return false;
  for (const Named& n : kNames) {
    if (std::strcmp(name, n.name) == 0) {
      *level = n.level;
      return true;
    }
  }
  return false;
}

CpuLevel cpuLevel() {
  const CpuLevel detected = detectCpuLevel();
  CpuLevel cap = detected;
  // A user whose machine misbehaves steps down; a machine with more measures a lower road.
  if (!cpuLevelFromName(std::getenv("ORVELLA_CPU_MAX"), &cap)) return detected;
  return cap < detected ? cap : detected;
}

}  // namespace orvella
