#include "engine/clock_advance.h"

namespace {

uint64_t Factor(int rate) { return 2 * static_cast<uint64_t>(rate < 0 ? -int64_t{rate} : rate); }

}  // namespace

uint64_t ClockAdvance(uint64_t elapsedUs, int rate, uint64_t* remainder) {
  if (rate >= 0) {
    *remainder = 0;
    return rate == 0 ? elapsedUs : elapsedUs * Factor(rate);
  }
  const uint64_t divisor = Factor(rate);
  const uint64_t total = elapsedUs + *remainder;
  *remainder = total % divisor;
  return total / divisor;
}
