// On-disk layout of ".krel" recordings: a 2048-byte header, interleaved
// frames of every channel, and a key-frame index at the end. The layout is
// described for other readers in docs/formats/krel.md.
#pragma once

#include <cstddef>
#include <cstdint>

namespace krel {

constexpr char kFileMagic[4] = {'K', 'R', 'E', 'L'};
constexpr char kFrameSync[4] = {'K', 'F', 'R', 'M'};
constexpr char kIndexMagic[4] = {'K', 'I', 'D', 'X'};
constexpr uint16_t kVersion = 1;
constexpr int kMaxChannels = 8;
constexpr int kInputCount = 8;
constexpr uint8_t kHeaderWatermark = 1;  // header flags bit 0
constexpr uint8_t kFrameKey = 1;         // frame flags bit 0

enum FrameKind : uint8_t { kKindKeyVideo = 0, kKindVideo = 1, kKindAudio = 2, kKindInfo = 3 };

#pragma pack(push, 1)

struct ChannelEntry {
  uint64_t firstTimeStamp;  // microseconds; 0 when the channel has no frame
  uint64_t duration;        // microseconds from the first to the last frame
};
static_assert(sizeof(ChannelEntry) == 16);

struct InputEntry {
  char name[20];  // NUL-padded, not terminated when full
  uint8_t reserved[40];
};
static_assert(sizeof(InputEntry) == 60);

struct FileHeader {
  char magic[4];
  uint16_t version;
  uint16_t headerSize;
  uint8_t channelMask;  // bit n: channel n is recorded
  uint8_t reserved1[3];
  uint64_t indexOffset;  // 0 until the writer finishes the file
  char deviceText2[20];
  uint8_t reserved2[20];
  char driver[20];
  char deviceText5[10];
  uint8_t reserved3[10];
  uint8_t flags;
  uint8_t reserved4[79];
  InputEntry inputs[kInputCount];
  uint8_t reserved5[44];
  ChannelEntry channels[kMaxChannels];
  uint8_t reserved6[1216];
};
static_assert(sizeof(FileHeader) == 2048);
static_assert(offsetof(FileHeader, channelMask) == 8 && offsetof(FileHeader, indexOffset) == 12);
static_assert(offsetof(FileHeader, deviceText2) == 20 && offsetof(FileHeader, driver) == 60 &&
              offsetof(FileHeader, deviceText5) == 80 && offsetof(FileHeader, flags) == 100);
static_assert(offsetof(FileHeader, inputs) == 180 && offsetof(FileHeader, channels) == 704);

struct FrameHeader {
  char sync[4];
  uint8_t channel;
  uint8_t kind;   // FrameKind
  uint8_t flags;  // kFrameKey exactly on key video frames
  uint8_t reserved1;
  uint32_t length;  // payload bytes that follow the header
  uint32_t reserved2;
  uint64_t timeStamp;  // microseconds
};
static_assert(sizeof(FrameHeader) == 24);
static_assert(offsetof(FrameHeader, length) == 8 && offsetof(FrameHeader, timeStamp) == 16);

struct IndexHeader {
  char magic[4];
  uint32_t count;
};
static_assert(sizeof(IndexHeader) == 8);

struct IndexEntry {
  uint64_t offset;  // of the key frame's header
  uint64_t timeStamp;
  uint8_t channel;
  uint8_t reserved[7];
};
static_assert(sizeof(IndexEntry) == 24);

#pragma pack(pop)

constexpr uint64_t kFramesStart = sizeof(FileHeader);

}  // namespace krel
