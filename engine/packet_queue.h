// Bounded, locked queue of compressed frames, each in a packet of its own:
// a frame is copied once, when pushed, and handed on by reference from then
// on. No operation waits for room or data. An empty queue takes a frame of
// any length, so that a frame larger than the whole room still passes,
// alone.
// Shared by one producer and one consumer thread; the queue's lock is the
// innermost of the engine's locks.
#pragma once

#include <cstdint>
#include <deque>

#include "base/mutex_lock.h"
#include "engine/frame_queue.h"
#include "engine/packet.h"

class CPacketQueue {
 public:
  // Room for maxEntries frames of capacity bytes in all; empties the queue.
  void Init(int maxEntries, uint32_t capacity);

  // 0 (nothing changed) for an empty frame, when maxEntries frames are
  // queued, the bytes do not fit the room left (an empty queue has room for
  // any frame) or memory ran out; else the frame is copied in, 1.
  int Push(const FrameQueueEntry& entry, const uint8_t* data);
  // Takes the oldest frame: its entry into out, its packet into packet, which
  // is the caller's from then on. 0 when no frame is left.
  int Take(FrameQueueEntry& out, CPacket& packet);

  // The oldest frame's entry, left in the queue; 0 when there is none.
  int Peek(FrameQueueEntry& out);
  // Time stamp of the oldest frame whose type is one of types; 0 when none.
  int FindFirstOfTypes(uint64_t& timeStamp, const int32_t* types, int typeCount);

  int Count();
  // Drops every frame; packets taken before stay whole.
  void Clear();

 private:
  struct Item {
    FrameQueueEntry entry;
    CPacket packet;
  };

  CMutexLock lock_;
  std::deque<Item> items_;
  size_t maxEntries_ = 0;
  uint32_t capacity_ = 0;
  uint32_t bytes_ = 0;
};
