/*
 * Queues entries with their packets in one deque, oldest in front, and keeps bytes_ equal to the
 * sum of the queued lengths. Each method holds the lock throughout, so the two change together.
 */
#include "engine/packet_queue.h"

#include <algorithm>
#include <utility>

#include "base/auto_lock.h"

void CPacketQueue::Init(int maxEntries, uint32_t capacity) {
  CAutoLock hold(&lock_);
  items_.clear();
  bytes_ = 0;
  // A negative limit becomes 0, at which Push refuses every frame, instead of wrapping to a huge
  // size_t.
  maxEntries_ = static_cast<size_t>(std::max(maxEntries, 0));
  capacity_ = capacity;
}

int CPacketQueue::Push(const FrameQueueEntry& entry, const uint8_t* data) {
  CAutoLock hold(&lock_);
  // bytes_ passes the capacity while a frame larger than it is queued.
  const bool fits = items_.empty() || (bytes_ <= capacity_ && entry.length <= capacity_ - bytes_);
  if (items_.size() >= maxEntries_ || !fits) return 0;
  CPacket packet = CPacket::CopyOf(data, entry.length);
  if (packet.Empty()) return 0;
  bytes_ += entry.length;
  items_.push_back(Item{entry, std::move(packet)});
  return 1;
}

int CPacketQueue::Take(FrameQueueEntry& out, CPacket& packet) {
  CAutoLock hold(&lock_);
  if (items_.empty()) return 0;
  out = items_.front().entry;
  packet = std::move(items_.front().packet);
  bytes_ -= out.length;
  items_.pop_front();
  return 1;
}

int CPacketQueue::Peek(FrameQueueEntry& out) {
  CAutoLock hold(&lock_);
  if (items_.empty()) return 0;
  out = items_.front().entry;
  return 1;
}

int CPacketQueue::FindFirstOfTypes(uint64_t& timeStamp, const int32_t* types, int typeCount) {
  CAutoLock hold(&lock_);
  for (const Item& item : items_) {
    // Queue order decides, not the order of types.
    if (std::find(types, types + typeCount, item.entry.type) != types + typeCount) {
      timeStamp = item.entry.timeStamp;
      return 1;
    }
  }
  return 0;
}

int CPacketQueue::Count() {
  CAutoLock hold(&lock_);
  return static_cast<int>(items_.size());
}

void CPacketQueue::Clear() {
  CAutoLock hold(&lock_);
  items_.clear();
  bytes_ = 0;
}
