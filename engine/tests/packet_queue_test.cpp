/*
 * Exercises CPacketQueue on one thread, from filling it to handing packets out. Init sets the
 * entry limit and the byte limit, Push copies a frame in under its FrameQueueEntry, and Take gives
 * back the oldest entry with a CPacket holding the bytes. These calls answer 1 when done and 0
 * when refused. The entries are written as type, length, time stamp.
 */
#include "engine/packet_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Values count up from first and wrap after 255; Bytes(100, 7) runs from 7 to 106, so no byte
// equals the zero padding.
std::vector<uint8_t> Bytes(uint32_t length, uint8_t first) {
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

// Sizes are compared first because std::equal takes its length from bytes alone and would read
// past a shorter packet.
bool Holds(const CPacket& packet, const std::vector<uint8_t>& bytes) {
  return packet.Size() == bytes.size() && std::equal(bytes.begin(), bytes.end(), packet.Data());
}

// A taken packet is the taker's: clearing or destroying the queue, and the
// bytes it was copied from going away, leave it whole; libavcodec may read
// its padding, which is zero.
TEST(PacketQueue, TakenPacketOutlivesTheQueueAndItsSource) {
  auto queue = std::make_unique<CPacketQueue>();
  queue->Init(8, 1000);
  auto source = std::make_unique<std::vector<uint8_t>>(Bytes(100, 7));
  ASSERT_EQ(queue->Push(FrameQueueEntry{0, 100, 40}, source->data()), 1);
  ASSERT_EQ(queue->Push(FrameQueueEntry{1, 100, 80}, source->data()), 1);
  // A separate copy, since source is freed before the comparison.
  const std::vector<uint8_t> want = *source;
  source.reset();

  FrameQueueEntry entry{};
  CPacket first;
  ASSERT_EQ(queue->Take(entry, first), 1);
  EXPECT_EQ(entry.timeStamp, 40u);
  queue->Clear();
  EXPECT_EQ(queue->Count(), 0);
  EXPECT_EQ(queue->Take(entry, first), 0) << "nothing left, the packet held is untouched";
  queue.reset();

  EXPECT_TRUE(Holds(first, want));
  const uint8_t* end = first.Data() + first.Size();
  // Reads beyond Size() on purpose: the padding lies behind the payload and is not counted in it.
  EXPECT_TRUE(
      std::all_of(end, end + AV_INPUT_BUFFER_PADDING_SIZE, [](uint8_t b) { return b == 0; }));
  CPacket moved = std::move(first);
  EXPECT_TRUE(first.Empty());
  EXPECT_TRUE(Holds(moved, want));
}

// The queue refuses a frame, changing nothing, when its entries or its bytes
// are used up or the frame is empty; taking frees the room again.
TEST(PacketQueue, LimitsOfEntriesAndBytes) {
  CPacketQueue queue;
  queue.Init(3, 100);
  const auto bytes = Bytes(60, 1);
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 0, 1}, bytes.data()), 0) << "empty frame";
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 10, 1}, nullptr), 0) << "no bytes";
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 60, 1}, bytes.data()), 1);
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 101, 1}, Bytes(101, 0).data()), 0) << "over capacity";
  // 60 bytes are held, so 41 more make 101 against a limit of 100; 40 more make exactly 100.
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 41, 2}, bytes.data()), 0) << "one byte too many";
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 40, 2}, bytes.data()), 1) << "an exact fit";
  // Two entries are still queued here; Init must drop them, or the new limit of 2 would refuse the
  // next push.
  queue.Init(2, 1000);
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 1, 1}, bytes.data()), 1);
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 1, 2}, bytes.data()), 1);
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 1, 3}, bytes.data()), 0) << "entries used up";
  FrameQueueEntry entry{};
  CPacket packet;
  ASSERT_EQ(queue.Take(entry, packet), 1);
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 1, 3}, bytes.data()), 1);
  EXPECT_EQ(queue.Count(), 2);
}

TEST(PacketQueue, FindFirstOfTypesLooksWithoutRemoving) {
  CPacketQueue queue;
  queue.Init(8, 1000);
  const auto bytes = Bytes(10, 0);
  // Type 3 is in neither list, so the search has to pass over the oldest entry to reach time stamp
  // 9.
  ASSERT_EQ(queue.Push(FrameQueueEntry{3, 10, 5}, bytes.data()), 1);
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 10, 9}, bytes.data()), 1);
  const int32_t video[] = {0, 1}, audio[] = {2};
  uint64_t at = 0;
  ASSERT_EQ(queue.FindFirstOfTypes(at, video, 2), 1);
  EXPECT_EQ(at, 9u);
  EXPECT_EQ(queue.FindFirstOfTypes(at, audio, 1), 0);
  EXPECT_EQ(queue.Count(), 2);
}

}  // namespace
