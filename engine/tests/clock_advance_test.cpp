// The group clock's step per stretch of wall time at every rate.
#include "engine/clock_advance.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockAdvance, OneSecondOfTenMillisecondTicksAtEveryRate) {
  struct Case {
    int rate;
    uint64_t expectedUs;
  } cases[] = {
      {-8, 62500},  {-6, 83333},  {-5, 100000}, {-3, 166666},  {-1, 500000},
      {0, 1000000}, {1, 2000000}, {2, 4000000}, {6, 12000000},
  };
  for (const Case& c : cases) {
    uint64_t remainder = 0, clock = 0;
    for (int tick = 0; tick < 100; ++tick) clock += ClockAdvance(10000, c.rate, &remainder);
    EXPECT_EQ(clock, c.expectedUs) << "rate " << c.rate;
  }
}

// Ticks shorter than the divisor still add up instead of each rounding to 0.
TEST(ClockAdvance, SlowRatesCarryWhatTheDivisionLeaves) {
  uint64_t remainder = 0, clock = 0;
  for (int tick = 0; tick < 1000; ++tick) clock += ClockAdvance(10, -8, &remainder);
  EXPECT_EQ(clock, 625u);
  EXPECT_EQ(ClockAdvance(10, 1, &remainder), 20u);
  EXPECT_EQ(remainder, 0u) << "a normal or faster rate starts afresh";
}

}  // namespace
