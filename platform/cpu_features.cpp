#include "platform/cpu_features.h"

#include <cpuid.h>

namespace orvella {

bool avx2FromFeatures(uint32_t leaf1Ecx, uint32_t leaf7Ebx, uint64_t xcr0) {
  const bool osSavesYmm = (leaf1Ecx >> 27) & 1;  // OSXSAVE: XGETBV is there to ask
  const bool avx = (leaf1Ecx >> 28) & 1;
  const bool avx2 = (leaf7Ebx >> 5) & 1;
  // The system must save the XMM and YMM halves of the registers across a switch.
  return osSavesYmm && avx && avx2 && (xcr0 & 6) == 6;
}

bool detectAvx2() {
  unsigned eax = 0, ebx = 0, ecx1 = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx1, &edx)) return false;
  unsigned ebx7 = 0, ecx7 = 0;
  if (!__get_cpuid_count(7, 0, &eax, &ebx7, &ecx7, &edx)) return false;
  if (!((ecx1 >> 27) & 1)) return false;
  uint32_t lo = 0, hi = 0;
  __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return avx2FromFeatures(ecx1, ebx7, static_cast<uint64_t>(hi) << 32 | lo);
}

}  // namespace orvella
