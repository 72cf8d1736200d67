// What the processor offers to the vector paths of the colour conversions.
#pragma once

namespace vexo {

enum CpuLevel { kCpuPlain = 0, kCpuMmx = 1, kCpuSse2 = 2 };

// Probed once when the library is loaded.
CpuLevel GetCpuLevel();
// Whether the wider AVX2 kernels of the 24-bit and 32-bit conversions can run.
bool HasAvx2();

}  // namespace vexo
