// Room in a channel's queues: a frame larger than the whole video queue
// passes alone, sound that nobody will hear makes room, and what a queue
// cannot take now waits, in order, for the room it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "engine/frame_queue.h"
#include "engine/frame_router.h"
#include "engine/packet_queue.h"

namespace {

std::vector<uint8_t> Bytes(uint32_t length, uint8_t first) {
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}

FrameRecord Record(uint32_t type, const std::vector<uint8_t>& bytes, uint64_t timeStamp) {
  return FrameRecord{.timeStamp = timeStamp,
                     .data = bytes.data(),
                     .reserved = 0,
                     .length = static_cast<uint32_t>(bytes.size()),
                     .audioHint = 0,
                     .type = type};
}

// Voice blocks whose headers announce words 16-bit words each.
std::vector<uint8_t> VoiceRecord(const std::vector<int8_t>& words) {
  std::vector<uint8_t> record;
  for (const int8_t w : words) {
    const std::vector<uint8_t> block = Bytes(4 + 2 * std::max<int>(w, 0), 0);
    record.insert(record.end(), block.begin(), block.end());
    record[record.size() - block.size() + 2] = static_cast<uint8_t>(w);
  }
  return record;
}

// The entries' types and time stamps, oldest first, taken out.
std::vector<std::pair<int32_t, uint64_t>> TakeAll(CPacketQueue& queue) {
  std::vector<std::pair<int32_t, uint64_t>> out;
  FrameQueueEntry entry{};
  CPacket packet;
  while (queue.Take(entry, packet)) out.emplace_back(entry.type, entry.timeStamp);
  return out;
}

std::vector<uint32_t> LengthsOf(CFrameQueue& queue) {
  std::vector<uint32_t> out;
  FrameQueueEntry entry{};
  std::vector<uint8_t> buffer(512);
  while (queue.Pop(entry, buffer.data(), static_cast<uint32_t>(buffer.size()))) {
    out.push_back(entry.length);
  }
  return out;
}

// An empty queue takes one frame of any length, and nothing else while it
// is there; once it is taken the whole room is free again, not a byte more.
TEST(QueueRoom, FrameLargerThanTheVideoQueuePassesAlone) {
  CPacketQueue queue;
  queue.Init(5, 100);
  const auto big = Bytes(250, 0), small = Bytes(100, 0);
  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 10, 1}, small.data()), 1);
  EXPECT_EQ(queue.Push(FrameQueueEntry{0, 250, 2}, big.data()), 0) << "the queue is not empty";
  FrameQueueEntry entry{};
  CPacket packet;
  ASSERT_EQ(queue.Take(entry, packet), 1);

  ASSERT_EQ(queue.Push(FrameQueueEntry{0, 250, 2}, big.data()), 1) << "an empty queue";
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 1, 3}, small.data()), 0) << "past its room";
  ASSERT_EQ(queue.Take(entry, packet), 1);
  EXPECT_EQ(packet.Size(), 250u);

  ASSERT_EQ(queue.Push(FrameQueueEntry{1, 100, 4}, small.data()), 1) << "the whole room";
  EXPECT_EQ(queue.Push(FrameQueueEntry{1, 1, 5}, small.data()), 0) << "one byte more";
}

TEST(QueueRoom, DropBeforeTakesOnlyTheOlderFramesAtTheHead) {
  struct Case {
    uint64_t before;
    int dropped;
  };
  for (const Case c : {Case{10, 0}, Case{21, 2}, Case{30, 2}, Case{99, 3}}) {
    CFrameQueue queue;
    queue.Init(10, 1000);
    const auto block = Bytes(88, 0);
    for (const uint64_t ts : {10, 20, 30}) queue.Push(FrameQueueEntry{2, 88, ts}, block.data());
    EXPECT_EQ(queue.DropBefore(c.before), c.dropped) << "before " << c.before;
    EXPECT_EQ(queue.Count(), 3 - c.dropped) << "before " << c.before;
  }
}

// A frame its queue refuses is held with everything routed after it, even
// what would fit, and all of it goes in read order once there is room.
TEST(QueueRoom, RefusedFrameWaitsWithWhatFollowsIt) {
  CPacketQueue video;
  video.Init(10, 100);
  CFrameQueue audio;
  audio.Init(10, 1000);
  CFrameRouter router(&video, &audio);
  const auto first = Bytes(60, 0), second = Bytes(50, 0), info = Bytes(10, 0);
  const auto voice = VoiceRecord({42});

  router.Route(Record(kFrameKeyVideo, first, 1));
  router.Route(Record(kFrameVideo, second, 2));
  router.Route(Record(kFrameInfo, info, 2));
  router.Route(Record(kFrameAudio, voice, 3));
  EXPECT_TRUE(router.Holding());
  EXPECT_FALSE(router.WaitsForAudio());
  EXPECT_FALSE(router.PushHeld()) << "no room yet";
  EXPECT_EQ(audio.Count(), 0) << "the sound overtook the frame before it";

  FrameQueueEntry entry{};
  CPacket packet;
  ASSERT_EQ(video.Take(entry, packet), 1);
  EXPECT_TRUE(router.PushHeld());
  EXPECT_EQ(TakeAll(video),
            (std::vector<std::pair<int32_t, uint64_t>>{{kFrameVideo, 2}, {kFrameInfo, 2}}));
  EXPECT_EQ(LengthsOf(audio), std::vector<uint32_t>{88});

  // Emptied with the queues, nothing held comes back.
  router.Route(Record(kFrameKeyVideo, first, 4));
  router.Route(Record(kFrameKeyVideo, first, 5));
  ASSERT_TRUE(router.Holding());
  router.Drop();
  video.Clear();
  EXPECT_TRUE(router.PushHeld());
  EXPECT_EQ(video.Count(), 0);
}

// An audio record splits into voice blocks of 4 + 2 x the third header byte;
// a block past the record's end or of negative length ends it. A block the
// full audio queue refuses asks for room once, and when none is made the
// blocks after it wait with it.
TEST(QueueRoom, VoiceBlocksWaitForRoomInTheAudioQueue) {
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    std::vector<uint32_t> lengths;
  };
  std::vector<uint8_t> cut = VoiceRecord({42, 42});
  cut.pop_back();
  for (const Case& c : {Case{"two blocks", VoiceRecord({42, 42}), {88, 88}},
                        Case{"cut short", cut, {88}},
                        Case{"negative length", VoiceRecord({50, -3, 42}), {104}}}) {
    CPacketQueue video;
    video.Init(10, 100);
    CFrameQueue audio;
    audio.Init(10, 1000);
    CFrameRouter router(&video, &audio);
    router.Route(Record(kFrameAudio, c.record, 7));
    EXPECT_FALSE(router.Holding()) << c.name;
    EXPECT_EQ(LengthsOf(audio), c.lengths) << c.name;
  }

  CPacketQueue video;
  video.Init(10, 100);
  CFrameQueue audio;
  audio.Init(2, 1000);
  int asked = 0;
  bool freeRoom = true;
  CFrameRouter router(&video, &audio, [&] {
    ++asked;
    return freeRoom && audio.DropBefore(2) > 0;
  });
  const auto two = VoiceRecord({42, 42});
  router.Route(Record(kFrameAudio, two, 1));
  router.Route(Record(kFrameAudio, two, 2));
  EXPECT_FALSE(router.Holding()) << "the blocks older than 2 made room";
  EXPECT_EQ(asked, 1);
  freeRoom = false;
  const auto three = VoiceRecord({42, 50, 42});
  router.Route(Record(kFrameAudio, three, 3));
  router.Route(Record(kFrameVideo, Bytes(10, 0), 3));
  EXPECT_TRUE(router.WaitsForAudio());
  EXPECT_EQ(video.Count(), 0) << "the frame overtook the sound before it";
  EXPECT_FALSE(router.PushHeld());

  std::vector<uint8_t> buffer(512);
  FrameQueueEntry entry{};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(audio.Pop(entry, buffer.data(), 512), 1);
  EXPECT_FALSE(router.PushHeld()) << "room for two of three blocks";
  EXPECT_EQ(LengthsOf(audio), (std::vector<uint32_t>{88, 104}));
  EXPECT_TRUE(router.PushHeld());
  EXPECT_EQ(LengthsOf(audio), std::vector<uint32_t>{88});
  EXPECT_EQ(video.Count(), 1);
}

}  // namespace
