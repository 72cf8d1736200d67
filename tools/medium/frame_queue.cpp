/*
 * Passes frames from one thread to another under a single mutex and condition variable. Both sides
 * wait on that one variable, so each change wakes all waiters, and each rechecks its own
 * condition.
 */
#include "tools/medium/frame_queue.h"

#include <utility>

bool CFrameQueue::Push(MediumFrame frame) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return givenUp_ || frames_.size() < kCapacity; });
  if (givenUp_) return false;
  frames_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

void CFrameQueue::Finish(std::string error) {
  const std::lock_guard lock(mutex_);
  finished_ = true;
  error_ = std::move(error);
  changed_.notify_all();
}

bool CFrameQueue::Next(MediumFrame& frame, std::string* error) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return finished_ || !frames_.empty(); });
  *error = error_;
  // An error wins over frames still queued; after a normal end the queue is emptied first.
  if (!error->empty() || frames_.empty()) return false;
  frame = std::move(frames_.front());
  frames_.pop_front();
  changed_.notify_all();
  return true;
}

void CFrameQueue::GiveUp() {
  const std::lock_guard lock(mutex_);
  givenUp_ = true;
  frames_.clear();
  changed_.notify_all();
}
