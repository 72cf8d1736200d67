/*
 * Works out group time on demand from a base pair, a clock value and the wall time at which it
 * held. Reads project from that pair through NowAt, while a change of rate or running state first
 * folds the time so far into it through Rebase. Both helpers expect the caller to hold the mutex,
 * which is not recursive.
 */
#include "engine/group_clock.h"

#include <chrono>

#include "engine/play_rate.h"

uint64_t CGroupClock::SteadyUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint64_t CGroupClock::Now() const {
  std::lock_guard<std::mutex> hold(mutex_);
  // Read under the lock: a wall time taken earlier could precede a new base and make the unsigned
  // difference wrap.
  return NowAt(wallUs_());
}

int CGroupClock::Rate() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return rate_;
}

uint64_t CGroupClock::WallUsUntil(uint64_t t) const {
  std::lock_guard<std::mutex> hold(mutex_);
  const uint64_t now = NowAt(wallUs_());
  if (now >= t) return 0;
  if (!running_) return UINT64_MAX;
  const uint64_t factor = PlayRateFactor(rate_);
  // With factor 2, 5 us ahead take 3 us at a fast rate and 10 us at a slow one.
  const uint64_t ahead = t - now;
  // Rounded up: a reader that wakes at the returned time finds t reached.
  return rate_ >= 0 ? (ahead + factor - 1) / factor : ahead * factor;
}

uint32_t CGroupClock::WaitMsUntil(uint64_t t) const {
  const uint64_t us = WallUsUntil(t);
  const uint64_t ms = us / 1000 + (us % 1000 != 0);
  return ms >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

void CGroupClock::Set(uint64_t t) {
  std::lock_guard<std::mutex> hold(mutex_);
  base_ = t;
  baseWallUs_ = wallUs_();
}

void CGroupClock::SetRate(int rate) {
  std::lock_guard<std::mutex> hold(mutex_);
  // Must come before the assignment, or the time already elapsed would be counted at the new rate.
  Rebase();
  rate_ = rate;
}

void CGroupClock::SetRunning(bool running) {
  std::lock_guard<std::mutex> hold(mutex_);
  Rebase();
  running_ = running;
}

uint64_t CGroupClock::NowAt(uint64_t wallUs) const {
  if (!running_) return base_;
  // Worked out from the base each time, slow rates lose no remainders
  // however often the clock is read.
  const uint64_t elapsed = wallUs - baseWallUs_;
  const uint64_t factor = PlayRateFactor(rate_);
  return base_ + (rate_ >= 0 ? elapsed * factor : elapsed / factor);
}

void CGroupClock::Rebase() {
  const uint64_t wall = wallUs_();
  base_ = NowAt(wall);
  baseWallUs_ = wall;
}
