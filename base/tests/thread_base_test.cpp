/*
 * Runs real worker threads through start, stop and restart to pin down when the object counts as
 * holding a thread. The workers either poll the stop event, end at once, or ignore it until
 * another event releases them.
 */
#include "base/thread_base.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs until asked to stop, counting its polls.
int PollUntilStopped(void* argument) {
  auto* thread = static_cast<CThreadBase*>(argument);
  // Each poll waits up to 1 ms, so the loop does not spin.
  while (!thread->ShouldStop(1)) {
  }
  return 7;
}

std::atomic<int> secondRuns{0};

int CountRun(void*) {
  ++secondRuns;
  return 0;
}

class CountingThread : public CThreadBase {
 public:
  // Stops here because the base destructor runs only after runs and this override are gone.
  ~CountingThread() override { Stop(INFINITE); }
  std::atomic<int> runs{0};

 protected:
  int Run() override {
    ++runs;
    return 0;
  }
};

TEST(ThreadBase, StartHoldsOneThreadAndStopEndsIt) {
  CThreadBase thread;
  EXPECT_EQ(thread.Stop(INFINITE), 0) << "idle";
  ASSERT_EQ(thread.Start(&PollUntilStopped, &thread), 1);
  EXPECT_EQ(thread.Start(&CountRun, nullptr), 0) << "already running";
  EXPECT_EQ(thread.Stop(INFINITE), 1);
  EXPECT_EQ(secondRuns, 0) << "the running thread kept its function";
  EXPECT_TRUE(thread.StopEvent().Wait(0)) << "stop event stays set until the next start";
  ASSERT_EQ(thread.Start(&PollUntilStopped, &thread), 1);
  // Start must have reset the event left set by the previous Stop, or this worker would end at
  // once.
  EXPECT_FALSE(thread.ShouldStop(0));
  EXPECT_EQ(thread.Stop(INFINITE), 1);
}

TEST(ThreadBase, ThreadThatEndedByItselfStaysHeldUntilStop) {
  CountingThread thread;
  ASSERT_EQ(thread.Start(nullptr, nullptr), 1);
  // A finished thread still occupies the object until Stop joins it.
  EXPECT_EQ(thread.Start(nullptr, nullptr), 0);
  EXPECT_EQ(thread.Stop(INFINITE), 1);
  EXPECT_EQ(thread.runs, 1) << "no function given: Run";
}

// A thread that does not stop in time is never killed: Stop reports it and a
// later Stop can still wait for it.
TEST(ThreadBase, LateThreadIsKeptAfterTimeOut) {
  // Declared before thread and so destroyed after it, since the worker waits on this event.
  CManualEvent release;
  CThreadBase thread;
  ASSERT_EQ(
      thread.Start([](void* e) { return static_cast<CManualEvent*>(e)->Wait(INFINITE) ? 0 : 1; },
                   &release),
      1);
  EXPECT_EQ(thread.Stop(10), 0);
  EXPECT_TRUE(thread.IsRunning());
  release.Set();
  EXPECT_EQ(thread.Stop(INFINITE), 1);
  EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
