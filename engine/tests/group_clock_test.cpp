// The group clock against a wall clock the test moves by hand.
#include "engine/group_clock.h"

#include <gtest/gtest.h>

namespace {

uint64_t wall = 0;
uint64_t Wall() { return wall; }

struct GroupClockTest : ::testing::Test {
  GroupClockTest() { wall = 1000000; }
  CGroupClock clock{&Wall};
};

TEST_F(GroupClockTest, OneSecondAtEveryRate) {
  struct Case {
    int rate;
    uint64_t expectedUs;
  } cases[] = {
      {-8, 62500},  {-6, 83333},  {-5, 100000}, {-3, 166666},  {-1, 500000},
      {0, 1000000}, {1, 2000000}, {2, 4000000}, {6, 12000000},
  };
  for (const Case& c : cases) {
    clock.SetRunning(false);
    clock.Set(0);
    clock.SetRate(c.rate);
    clock.SetRunning(true);
    // Read often, as readers do: reading moves nothing, so slow rates lose
    // no remainders on the way.
    for (int ms = 0; ms < 1000; ++ms, wall += 1000) clock.Now();
    EXPECT_EQ(clock.Now(), c.expectedUs) << "rate " << c.rate;
  }
}

TEST_F(GroupClockTest, StandsStillWhileStoppedAndKeepsWhatRanAtEachRate) {
  clock.Set(5000);
  wall += 300;
  EXPECT_EQ(clock.Now(), 5000u) << "a clock not started";
  EXPECT_EQ(clock.WallUsUntil(6000), UINT64_MAX);
  EXPECT_EQ(clock.WallUsUntil(5000), 0u);
  EXPECT_EQ(clock.WaitMsUntil(6000), UINT32_MAX) << "a wait with no time-out";
  clock.SetRunning(true);
  wall += 1000;
  EXPECT_EQ(clock.Now(), 6000u);
  clock.SetRate(2);  // four times as fast
  wall += 1000;
  EXPECT_EQ(clock.Now(), 10000u);
  clock.SetRunning(false);
  wall += 50000;
  EXPECT_EQ(clock.Now(), 10000u) << "paused time is not played";
  clock.SetRunning(true);
  wall += 250;
  EXPECT_EQ(clock.Now(), 11000u);
  clock.Set(3000);
  wall += 250;
  EXPECT_EQ(clock.Now(), 4000u) << "a running clock runs on from a seek";
}

// A reader sleeps for WallUsUntil and must find its time reached on waking.
TEST_F(GroupClockTest, WallTimeUntilIsEnoughAtEveryRate) {
  for (int rate : {-8, -3, 0, 1, 6}) {
    clock.Set(0);
    clock.SetRate(rate);
    clock.SetRunning(true);
    for (uint64_t t : {1u, 7u, 999u, 40000u}) {
      const uint64_t start = wall;
      const uint64_t until = clock.WallUsUntil(clock.Now() + t);
      const uint64_t target = clock.Now() + t;
      EXPECT_EQ(clock.WaitMsUntil(target), (until + 999) / 1000) << "whole milliseconds, rounded up";
      wall += until;
      EXPECT_GE(clock.Now(), target) << "rate " << rate << ", " << t << " us ahead";
      wall -= 1;
      if (until > 0) {
        EXPECT_LT(clock.Now(), target) << "rate " << rate << ": woken no later";
      }
      wall = start;
    }
    clock.SetRunning(false);
  }
}

}  // namespace
