// Wakes one waiting thread: a notification sent while nobody waits is kept
// until the next wait, which then returns at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CWakeEvent {
 public:
  CWakeEvent() = default;
  CWakeEvent(const CWakeEvent&) = delete;
  CWakeEvent& operator=(const CWakeEvent&) = delete;

  void Notify() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      pending_ = true;
    }
    // Outside the lock: the woken thread need not wait for it once more.
    changed_.notify_all();
  }

  // Waits up to timeoutMs for a notification and consumes it; true when one
  // came.
  bool Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(mutex_);
    const bool woken =
        changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return pending_; });
    pending_ = false;
    return woken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
};
