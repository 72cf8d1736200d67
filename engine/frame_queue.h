// Bounded, locked queue of frames: a ring of entry headers over a ring of
// bytes. Frames are copied in and out; no operation waits for room or data.
// Shared by one producer and one consumer thread; the queue's lock is the
// innermost of the engine's locks.
#pragma once

#include <cstdint>
#include <vector>

#include "base/mutex_lock.h"

struct FrameQueueEntry {
  int32_t type;  // FrameType: 0 key video, 1 other video, 2 audio, 3 info
  uint32_t length;
  uint64_t timeStamp;  // microseconds
};

class CFrameQueue {
 public:
  CFrameQueue() = default;
  ~CFrameQueue() { Free(); }
  CFrameQueue(const CFrameQueue&) = delete;
  CFrameQueue& operator=(const CFrameQueue&) = delete;

  // Room for maxEntries frames in capacity bytes; earlier storage is freed.
  int Init(int maxEntries, uint32_t capacity);
  void Free();

  // 0 (nothing changed) when maxEntries frames are queued or the bytes do not
  // fit the free room; else the frame is copied in, 1.
  int Push(const FrameQueueEntry& entry, const uint8_t* data);

  // Takes the oldest frame: its entry into out and its bytes into buffer
  // (skipped when buffer is null). A frame longer than bufferSize is dropped
  // and counted instead of copied, and the next one is taken. 0 when no frame
  // is left.
  int Pop(FrameQueueEntry& out, uint8_t* buffer, uint32_t bufferSize);
  // Time stamp of the oldest frame whose type is one of types; 0 when none.
  int FindFirstOfTypes(uint64_t& timeStamp, const int32_t* types, int typeCount);

  int Count();
  // Empties the queue and keeps its storage.
  int Clear();
  // Drops frames up to and including the first one later than timeStamp.
  void DropUntil(uint64_t timeStamp);
  // Drops the frames from the oldest on that are older than timeStamp; how
  // many.
  int DropBefore(uint64_t timeStamp);

  uint64_t LastPushedTimeStamp();
  // Frames dropped by Pop because they did not fit the caller's buffer.
  uint32_t OversizedDropped();

 private:
  void CopyIn(const uint8_t* data, uint32_t length);
  void CopyOut(uint8_t* buffer, uint32_t length);
  void PopHead(FrameQueueEntry& out, uint8_t* buffer);
  uint32_t Next(uint32_t slot) const { return slot + 1 == slotCount_ ? 0 : slot + 1; }

  CMutexLock lock_;
  std::vector<uint8_t> bytes_;
  uint32_t readPos_ = 0;
  uint32_t writePos_ = 0;
  uint32_t freeBytes_ = 0;
  uint64_t lastPushed_ = 0;
  // The entry ring keeps one slot unused, so head == tail means empty.
  std::vector<FrameQueueEntry> slots_;
  uint32_t slotCount_ = 0;
  uint32_t count_ = 0;
  uint32_t head_ = 0;
  uint32_t tail_ = 0;
  uint32_t oversizedDropped_ = 0;
};
