// A player group's master clock: a time stamp that moves with the wall clock
// at the play rate while it runs. It is worked out from the last change
// whenever it is read, so nobody ticks it forward and a reader can sleep until
// its picture is due.
#pragma once

#include <cstdint>
#include <mutex>

class CGroupClock {
 public:
  using WallClock = uint64_t (*)();

  // Wall time in microseconds of a steady clock.
  static uint64_t SteadyUs();

  explicit CGroupClock(WallClock wallUs = &SteadyUs) : wallUs_(wallUs) {}
  CGroupClock(const CGroupClock&) = delete;
  CGroupClock& operator=(const CGroupClock&) = delete;

  uint64_t Now() const;
  int Rate() const;
  // Wall time until the clock reaches t: 0 when it has, UINT64_MAX while the
  // clock stands still short of it.
  uint64_t WallUsUntil(uint64_t t) const;
  // The same in whole milliseconds, rounded up, for a timed wait: UINT32_MAX
  // (no time-out) while the clock stands still or when that is further.
  uint32_t WaitMsUntil(uint64_t t) const;

  // A running clock runs on from t.
  void Set(uint64_t t);
  // The rate's factor is PlayRateFactor (engine/play_rate.h). The time
  // played at the old rate is kept.
  void SetRate(int rate);
  // A stopped clock holds the time it reached; started, it moves on from
  // there, so the time it stood still is not played.
  void SetRunning(bool running);

 private:
  uint64_t NowAt(uint64_t wallUs) const;
  // The clock at wall time now becomes the base.
  void Rebase();

  const WallClock wallUs_;
  // Innermost of the engine's locks: taken inside any other, around none.
  mutable std::mutex mutex_;
  uint64_t base_ = 0;
  uint64_t baseWallUs_ = 0;
  int rate_ = 0;
  bool running_ = false;
};
