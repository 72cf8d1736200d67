/*
 * Queries the processor during static initialisation and keeps the answers in constants that the
 * two getters return.
 */
#include "display/cpu_level.h"

#include <cpuid.h>

namespace vexo {
namespace {

CpuLevel Probe() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return kCpuPlain;
  // Tested before MMX, since a processor with both bits must report the higher level.
  if (edx & (1u << 26)) return kCpuSse2;
  if (edx & (1u << 23)) return kCpuMmx;
  return kCpuPlain;
}

const CpuLevel kLevel = Probe();
const bool kAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

CpuLevel GetCpuLevel() { return kLevel; }

bool HasAvx2() { return kAvx2; }

}  // namespace vexo
