// A manual-reset event: once set it stays set, waking every waiter, until it
// is reset.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr uint32_t INFINITE = 0xFFFFFFFF;

class CManualEvent {
 public:
  CManualEvent() = default;
  CManualEvent(const CManualEvent&) = delete;
  CManualEvent& operator=(const CManualEvent&) = delete;

  void Set() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = true;
    changed_.notify_all();
  }

  void Reset() {
    std::lock_guard<std::mutex> hold(mutex_);
    set_ = false;
  }

  // True when the event is set within timeoutMs (0 polls; INFINITE waits on).
  bool Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(mutex_);
    // A poll must not reach the timed wait: even an expired one is a system
    // call that puts the thread to sleep, which a loop polling once a step
    // would pay on every step.
    if (timeoutMs == 0) return set_;
    if (timeoutMs == INFINITE) {
      changed_.wait(hold, [this] { return set_; });
      return true;
    }
    return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};
