// A worker thread of a window. Each start gets a new generation number,
// which the worker puts on what it posts; the window takes a post only when
// its generation is still current, so nothing a stopped or replaced worker
// had queued is taken. The worker itself never waits for the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "base/thread_base.h"

class CWindowWorker : private CThreadBase {
 public:
  // Runs on the worker thread; stopped() tells when to end early.
  using Job = std::function<void(uintptr_t generation, const std::function<bool()>& stopped)>;

  ~CWindowWorker() override;

  // Stops a running job first. False when no thread could be made.
  bool Start(Job job);
  // Asks the job to end and waits for it; its generation stops being current.
  void Stop();
  bool IsCurrent(uintptr_t generation) const { return generation == generation_; }
  uintptr_t Generation() const { return generation_; }
  bool IsRunning() const { return CThreadBase::IsRunning(); }

 private:
  int Run() override;

  Job job_;
  std::atomic<uintptr_t> generation_{0};
  uintptr_t running_generation_ = 0;
};
