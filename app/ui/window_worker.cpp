#include "app/ui/window_worker.h"

CWindowWorker::~CWindowWorker() { Stop(); }

bool CWindowWorker::Start(Job job) {
  Stop();
  job_ = std::move(job);
  running_generation_ = ++generation_;
  return CThreadBase::Start(nullptr, nullptr) == 1;
}

void CWindowWorker::Stop() {
  if (!CThreadBase::IsRunning()) return;
  // Bounded: the job never waits for the window, so it ends when the call
  // it is in (an engine search) returns.
  CThreadBase::Stop(INFINITE);
  ++generation_;
}

int CWindowWorker::Run() {
  job_(running_generation_, [this] { return ShouldStop(0); });
  return 0;
}
