// The frames of one channel on their way to a multi-channel file: the
// channel's writer pushes them, the file's writer takes them in order. It
// holds a few frames only, so that a channel far ahead of the file's other
// channels waits for them instead of piling up its recording in memory.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

#include "tools/medium/medium_writer.h"

class CFrameQueue {
 public:
  // Waits for room; false when the file's writer gave up.
  bool Push(MediumFrame frame);
  // The channel has no more frames: error is empty at its end, else it says
  // why the channel stopped.
  void Finish(std::string error);
  // Waits for the next frame; false at the channel's end (error empty) or
  // when it stopped (error set), as CChannelSource::Next.
  bool Next(MediumFrame& frame, std::string* error);
  // The file's writer takes no more frames.
  void GiveUp();

 private:
  static constexpr size_t kCapacity = 64;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<MediumFrame> frames_;
  bool finished_ = false;
  bool givenUp_ = false;
  std::string error_;
};
