/*
 * Scales wall time by the play rate, multiplying for rates from 0 up and dividing for negative
 * ones.
 */
#include "engine/clock_advance.h"

#include "engine/play_rate.h"

uint64_t ClockAdvance(uint64_t elapsedUs, int rate, uint64_t* remainder) {
  const uint64_t factor = PlayRateFactor(rate);
  if (rate >= 0) {
    *remainder = 0;
    return elapsedUs * factor;
  }
  // With factor 4, 10 us moves the clock 2 and carries 2; the next 10 makes 12 and moves it 3.
  const uint64_t total = elapsedUs + *remainder;
  *remainder = total % factor;
  return total / factor;
}
