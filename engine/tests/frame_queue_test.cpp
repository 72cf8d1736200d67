/*
 * Drives the frame queue to its limits through Push and Pop. Init sets two separate limits, the
 * number of entries and the number of payload bytes, and a push that breaks either returns 0 and
 * stores nothing. The tests fill each limit alone, wrap both rings, and check what looking ahead,
 * dropping and clearing leave behind. Payloads are counting bytes, so a shifted or torn copy shows
 * up in a comparison. The last test runs a producer and a consumer at once.
 */
#include "engine/frame_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

FrameQueueEntry Entry(int32_t type, uint32_t length, uint64_t timeStamp) {
  return FrameQueueEntry{type, length, timeStamp};
}

// The values count up from first and wrap from 255 to 0, so frames with different first values
// differ from their first byte on.
std::vector<uint8_t> Bytes(uint32_t length, uint8_t first) {
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// 300 one-byte frames use 300 of 1536000 bytes, so only the entry limit can refuse the next. The
// refused push must not move the last time stamp past 299.
TEST(FrameQueue, EntryRingHoldsExactlyItsMaximum) {
  CFrameQueue queue;
  queue.Init(300, 1536000);
  const uint8_t byte = 1;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(queue.Push(Entry(1, 1, i), &byte), 1) << i;
  EXPECT_EQ(queue.Push(Entry(1, 1, 300), &byte), 0) << "the byte ring still has room";
  EXPECT_EQ(queue.Count(), 300);
  EXPECT_EQ(queue.LastPushedTimeStamp(), 299u);
}

TEST(FrameQueue, ByteRingRefusesOneByteTooMany) {
  CFrameQueue queue;
  queue.Init(10, 100);
  const auto bytes = Bytes(100, 0);
  ASSERT_EQ(queue.Push(Entry(0, 60, 1), bytes.data()), 1);
  // 60 + 41 is 101, one over the limit. The refusal must take no space, or the 40 bytes pushed
  // next would not fit.
  EXPECT_EQ(queue.Push(Entry(0, 41, 2), bytes.data()), 0);
  EXPECT_EQ(queue.Push(Entry(0, 40, 2), bytes.data()), 1) << "exactly the free bytes";
  EXPECT_EQ(queue.Count(), 2);
}

// Both rings wrap many times; every frame comes out whole and in order.
TEST(FrameQueue, FramesCrossingTheRingEndComeOutWhole) {
  CFrameQueue queue;
  queue.Init(3, 100);
  std::vector<uint8_t> out(100);
  for (uint32_t i = 0; i < 50; ++i) {
    // Lengths run from 30 to 69. The first three are 30, 37 and 44, so the third frame spans bytes
    // 67 to 110 and crosses the end at 100.
    const uint32_t length = 30 + (i * 7) % 40;
    const auto bytes = Bytes(length, static_cast<uint8_t>(i));
    ASSERT_EQ(queue.Push(Entry(1, length, i), bytes.data()), 1) << i;
    FrameQueueEntry entry{};
    ASSERT_EQ(queue.Pop(entry, out.data(), static_cast<uint32_t>(out.size())), 1);
    EXPECT_EQ(entry.timeStamp, i);
    ASSERT_EQ(entry.length, length);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << i;
  }
  FrameQueueEntry entry{};
  EXPECT_EQ(queue.Pop(entry, out.data(), 100), 0);
}

TEST(FrameQueue, FrameLargerThanTheCallersBufferIsDroppedAndCounted) {
  CFrameQueue queue;
  queue.Init(10, 1000);
  const auto big = Bytes(300, 0), small = Bytes(20, 9);
  queue.Push(Entry(2, 300, 1), big.data());
  queue.Push(Entry(2, 20, 2), small.data());
  // One byte more than Pop is told about, as a guard against writing past the stated size.
  std::vector<uint8_t> out(256 + 1, 0xEE);
  FrameQueueEntry entry{};
  // One call drops the 300-byte frame and returns the next that fits, so the caller never sees a
  // failure for it.
  ASSERT_EQ(queue.Pop(entry, out.data(), 256), 1);
  EXPECT_EQ(entry.timeStamp, 2u);
  // Still the fill value: the small frame ends at index 19 and the dropped one copied nothing.
  EXPECT_EQ(out[20], 0xEE);
  EXPECT_EQ(out[256], 0xEE);
  EXPECT_EQ(queue.OversizedDropped(), 1u);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(FrameQueue, FindFirstOfTypesLooksWithoutRemoving) {
  CFrameQueue queue;
  queue.Init(10, 100);
  const uint8_t byte = 0;
  queue.Push(Entry(3, 1, 10), &byte);
  queue.Push(Entry(3, 1, 20), &byte);
  uint64_t found = 0;
  // The order of types here does not matter. The queue's order decides, so type 1 at 30 is found
  // before type 0 at 40.
  const int32_t video[] = {0, 1};
  EXPECT_EQ(queue.FindFirstOfTypes(found, video, 2), 0) << "only info frames";
  queue.Push(Entry(1, 1, 30), &byte);
  queue.Push(Entry(0, 1, 40), &byte);
  EXPECT_EQ(queue.FindFirstOfTypes(found, video, 2), 1);
  EXPECT_EQ(found, 30u);
  EXPECT_EQ(queue.Count(), 4);
}

// The first frame later than the limit is dropped as well. With frames at 10, 20, 30 and 40, a
// limit of 15 removes 10 and 20 and leaves 2, and even a limit of 0 removes the 10.
TEST(FrameQueue, DropUntilTakesUpToTheFirstLaterFrame) {
  struct Case {
    uint64_t until;
    int left;
  } cases[] = {{0, 3}, {5, 3}, {10, 2}, {15, 2}, {20, 1}, {30, 0}, {~0ull, 0}};
  for (const Case& c : cases) {
    CFrameQueue queue;
    queue.Init(10, 100);
    const uint8_t byte = 0;
    for (uint64_t t : {10u, 20u, 30u, 40u}) queue.Push(Entry(2, 1, t), &byte);
    queue.DropUntil(c.until);
    EXPECT_EQ(queue.Count(), c.left) << c.until;
  }
}

TEST(FrameQueue, ClearAndUninitialisedQueue) {
  CFrameQueue queue;
  const uint8_t byte = 0;
  FrameQueueEntry entry{};
  // Before Init there is no room, so both calls return 0 instead of touching memory.
  EXPECT_EQ(queue.Push(Entry(0, 1, 1), &byte), 0);
  EXPECT_EQ(queue.Pop(entry, nullptr, 0), 0);
  queue.Init(2, 10);
  const auto bytes = Bytes(10, 0);
  ASSERT_EQ(queue.Push(Entry(0, 10, 1), bytes.data()), 1);
  EXPECT_EQ(queue.Clear(), 1);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.LastPushedTimeStamp(), 0u);
  EXPECT_EQ(queue.Push(Entry(0, 10, 2), bytes.data()), 1) << "all bytes free again";
}

// One producer and one consumer, as a reader thread and the sound callback
// use a channel's queue. Run under ThreadSanitizer to check the locking.
TEST(FrameQueue, ConcurrentPushAndPopKeepOrderAndContent) {
  CFrameQueue queue;
  queue.Init(16, 4096);
  // Lengths run from 1 to 700, so sixteen frames may or may not fit in 4096 bytes, and either
  // limit can be the one that fills.
  constexpr uint32_t kFrames = 20000;
  std::thread producer([&] {
    for (uint32_t i = 0; i < kFrames;) {
      const auto bytes = Bytes(1 + i % 700, static_cast<uint8_t>(i));
      if (queue.Push(Entry(2, static_cast<uint32_t>(bytes.size()), i), bytes.data())) {
        // Advances only after a successful push, so a refused frame is built and tried again and
        // none is skipped.
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::vector<uint8_t> out(4096);
  uint32_t next = 0;
  // Mismatches are gathered and checked after the join. A fatal assertion inside the loop would
  // return with the thread still joinable, which ends the program.
  bool intact = true;
  while (next < kFrames) {
    FrameQueueEntry entry{};
    if (!queue.Pop(entry, out.data(), static_cast<uint32_t>(out.size()))) {
      std::this_thread::yield();
      continue;
    }
    const auto want = Bytes(1 + next % 700, static_cast<uint8_t>(next));
    intact = intact && entry.timeStamp == next && entry.length == want.size() &&
             std::equal(want.begin(), want.end(), out.begin());
    ++next;
  }
  producer.join();
  EXPECT_TRUE(intact);
  EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
