/*
 * Stores frame headers in one ring and their bytes in another, both moving in the same first-in,
 * first-out order. No byte offsets are kept: the header lengths alone tell where each frame's
 * bytes lie, so both rings must advance together, which Push and PopHead see to. Public operations
 * take the lock, while the copy helpers and PopHead expect it to be held.
 */
#include "engine/frame_queue.h"

#include <algorithm>
#include <cstring>

#include "base/auto_lock.h"

int CFrameQueue::Init(int maxEntries, uint32_t capacity) {
  CAutoLock hold(&lock_);
  // Free takes the lock again, so the lock must let its owner re-enter.
  Free();
  bytes_.assign(capacity, 0);
  freeBytes_ = capacity;
  // The extra slot is the one left unused: 3 entries need 4 slots. A negative maxEntries counts as
  // 0, and Push then refuses everything.
  slotCount_ = static_cast<uint32_t>(std::max(maxEntries, 0)) + 1;
  slots_.assign(slotCount_, FrameQueueEntry{});
  return 1;
}

void CFrameQueue::Free() {
  CAutoLock hold(&lock_);
  // Swapping with an empty vector gives the memory back; clear() would keep it.
  std::vector<uint8_t>().swap(bytes_);
  std::vector<FrameQueueEntry>().swap(slots_);
  readPos_ = writePos_ = freeBytes_ = 0;
  lastPushed_ = 0;
  slotCount_ = count_ = head_ = tail_ = 0;
  oversizedDropped_ = 0;
}

int CFrameQueue::Push(const FrameQueueEntry& entry, const uint8_t* data) {
  CAutoLock hold(&lock_);
  // With 4 slots, the fourth push finds 3 + 1 >= 4 and is refused. slotCount_ is 0 before Init and
  // after Free.
  if (slotCount_ == 0 || count_ + 1 >= slotCount_ || entry.length > freeBytes_) return 0;
  if (entry.length > 0 && !data) return 0;
  lastPushed_ = entry.timeStamp;
  slots_[tail_] = entry;
  CopyIn(data, entry.length);
  tail_ = Next(tail_);
  ++count_;
  return 1;
}

int CFrameQueue::Pop(FrameQueueEntry& out, uint8_t* buffer, uint32_t bufferSize) {
  CAutoLock hold(&lock_);
  while (head_ != tail_) {
    // With a null buffer no length is checked and the frame's bytes are discarded. out stays
    // untouched unless 1 is returned.
    if (buffer && slots_[head_].length > bufferSize) {
      FrameQueueEntry dropped;
      PopHead(dropped, nullptr);
      ++oversizedDropped_;
      continue;
    }
    PopHead(out, buffer);
    return 1;
  }
  return 0;
}

int CFrameQueue::FindFirstOfTypes(uint64_t& timeStamp, const int32_t* types, int typeCount) {
  CAutoLock hold(&lock_);
  for (uint32_t slot = head_; slot != tail_; slot = Next(slot)) {
    if (std::find(types, types + typeCount, slots_[slot].type) != types + typeCount) {
      timeStamp = slots_[slot].timeStamp;
      return 1;
    }
  }
  return 0;
}

int CFrameQueue::Count() {
  CAutoLock hold(&lock_);
  return static_cast<int>(count_);
}

int CFrameQueue::Clear() {
  CAutoLock hold(&lock_);
  // The count of oversized frames survives Clear; only Free resets it.
  readPos_ = writePos_ = 0;
  freeBytes_ = static_cast<uint32_t>(bytes_.size());
  lastPushed_ = 0;
  head_ = tail_ = count_ = 0;
  return 1;
}

void CFrameQueue::DropUntil(uint64_t timeStamp) {
  CAutoLock hold(&lock_);
  while (head_ != tail_) {
    FrameQueueEntry dropped;
    PopHead(dropped, nullptr);
    // Tested after removal, so the first later frame goes too: with 10, 20, 30 queued,
    // DropUntil(20) removes all three, while DropBefore(20) removes only 10.
    if (dropped.timeStamp > timeStamp) return;
  }
}

int CFrameQueue::DropBefore(uint64_t timeStamp) {
  CAutoLock hold(&lock_);
  int dropped = 0;
  for (; head_ != tail_ && slots_[head_].timeStamp < timeStamp; ++dropped) {
    FrameQueueEntry entry;
    PopHead(entry, nullptr);
  }
  return dropped;
}

uint64_t CFrameQueue::LastPushedTimeStamp() {
  CAutoLock hold(&lock_);
  return lastPushed_;
}

uint32_t CFrameQueue::OversizedDropped() {
  CAutoLock hold(&lock_);
  return oversizedDropped_;
}

void CFrameQueue::CopyIn(const uint8_t* data, uint32_t length) {
  const uint32_t capacity = static_cast<uint32_t>(bytes_.size());
  // With capacity 10 and writePos_ 8, 5 bytes go in as 2 at the end and 3 at the front, leaving
  // writePos_ at 3. Push has checked freeBytes_, so unread bytes are not overwritten.
  const uint32_t first = std::min(length, capacity - writePos_);
  if (first > 0) std::memcpy(bytes_.data() + writePos_, data, first);
  if (length > first) std::memcpy(bytes_.data(), data + first, length - first);
  writePos_ = capacity ? (writePos_ + length) % capacity : 0;
  freeBytes_ -= length;
}

void CFrameQueue::CopyOut(uint8_t* buffer, uint32_t length) {
  const uint32_t capacity = static_cast<uint32_t>(bytes_.size());
  // A null buffer skips only the copying; the position and free room still move on, which is how
  // frames are dropped.
  if (buffer) {
    const uint32_t first = std::min(length, capacity - readPos_);
    if (first > 0) std::memcpy(buffer, bytes_.data() + readPos_, first);
    if (length > first) std::memcpy(buffer + first, bytes_.data(), length - first);
  }
  readPos_ = capacity ? (readPos_ + length) % capacity : 0;
  freeBytes_ += length;
}

// The queue must not be empty.
void CFrameQueue::PopHead(FrameQueueEntry& out, uint8_t* buffer) {
  out = slots_[head_];
  CopyOut(buffer, out.length);
  head_ = Next(head_);
  --count_;
}
