// A worker thread with a stop event. The running function learns that it
// should end only by polling the stop event; nothing ever kills the thread.
#pragma once

#include <cstdint>
#include <thread>

#include "base/manual_event.h"

class CThreadBase {
 public:
  using ThreadFunction = int (*)(void* argument);

  CThreadBase() = default;
  // Stops and waits. A class that overrides Run stops the thread in its own
  // destructor, before its part of the object is gone.
  virtual ~CThreadBase();
  CThreadBase(const CThreadBase&) = delete;
  CThreadBase& operator=(const CThreadBase&) = delete;

  // Runs function(argument), or Run() when function is null, on a new thread.
  // 0 when a thread is already held (it keeps its function) or none could be
  // made; else 1. The stop event is reset first.
  int Start(ThreadFunction function, void* argument);

  // Sets the stop event and waits up to timeoutMs for the thread to end.
  // 1 when it ended and was released; 0 when no thread was held, or when it
  // is still running after the time-out (it is then still held, so a later
  // Stop can wait again). The stop event stays set until the next Start.
  int Stop(uint32_t timeoutMs);

  bool IsRunning() const { return thread_.joinable(); }
  CManualEvent& StopEvent() { return stopEvent_; }
  // Polls the stop event for at most timeoutMs.
  bool ShouldStop(uint32_t timeoutMs = 0) { return stopEvent_.Wait(timeoutMs); }

 protected:
  virtual int Run() { return 0; }

 private:
  void Main();

  std::thread thread_;
  CManualEvent stopEvent_;
  CManualEvent endedEvent_;
  ThreadFunction function_ = nullptr;
  void* argument_ = nullptr;
  int exitCode_ = 0;
};
