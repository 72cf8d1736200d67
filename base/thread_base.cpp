#include "base/thread_base.h"

#include <system_error>

CThreadBase::~CThreadBase() { Stop(INFINITE); }

int CThreadBase::Start(ThreadFunction function, void* argument) {
  if (thread_.joinable()) return 0;
  function_ = function;
  argument_ = argument;
  stopEvent_.Reset();
  endedEvent_.Reset();
  try {
    thread_ = std::thread(&CThreadBase::Main, this);
  } catch (const std::system_error&) {
    function_ = nullptr;
    argument_ = nullptr;
    return 0;
  }
  return 1;
}

int CThreadBase::Stop(uint32_t timeoutMs) {
  if (!thread_.joinable()) return 0;
  stopEvent_.Set();
  // A thread cannot be ended from outside without leaving its locks and
  // memory in an unknown state, so a late thread is left running and held.
  if (!endedEvent_.Wait(timeoutMs)) return 0;
  thread_.join();
  function_ = nullptr;
  argument_ = nullptr;
  return 1;
}

void CThreadBase::Main() {
  exitCode_ = function_ ? function_(argument_) : Run();
  endedEvent_.Set();
}
