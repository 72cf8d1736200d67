// Records and callbacks that cross the boundary between a recording-format
// plug-in and the engine. Layouts are fixed: the engine and the plug-ins are
// separate deliverables. Fields that hold a pointer take the native width, so
// a record with one is larger than on the recorders' 32-bit hosts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/win_types.h"

using FENU_HANDLE = void*;

// Frame kinds of FrameRecord::type.
enum FrameType : uint32_t {
  kFrameKeyVideo = 0,
  kFrameVideo = 1,
  kFrameAudio = 2,
  kFrameInfo = 3,  // data is an InfoBlock
};

// Audio hint that ".264" and ".avi" recordings put in their audio frames.
constexpr uint32_t kAudioHintAsfAvi = 104;

#pragma pack(push, 1)

// One frame handed to the engine. The data stays in the opened recording's
// buffer until the next read, seek or close on the same handle.
struct FrameRecord {
  uint64_t timeStamp;  // microseconds
  const uint8_t* data;
  uint32_t reserved;
  uint32_t length;
  uint32_t audioHint;
  uint32_t type;  // FrameType
};
// 28 bytes with a 32-bit pointer; 32 with a 64-bit one.
static_assert(sizeof(FrameRecord) == 24 + sizeof(void*));
static_assert(offsetof(FrameRecord, data) == 8 && offsetof(FrameRecord, type) == 20 + sizeof(void*));

struct FileInfo {
  SYSTEMTIME start;  // all zero when neither the file nor its name gives one
  uint32_t durationMs;
  uint8_t reserved[8];
  uint64_t firstTimeStamp;  // microseconds
  uint64_t lastTimeStamp;   // microseconds; 0 where the format does not find it
  int32_t framesPerSecond;
};
static_assert(sizeof(FileInfo) == 48);
static_assert(offsetof(FileInfo, durationMs) == 16 && offsetof(FileInfo, firstTimeStamp) == 28 &&
              offsetof(FileInfo, lastTimeStamp) == 36 && offsetof(FileInfo, framesPerSecond) == 44);

// Texts that describe the recording device; not NUL-terminated when full.
struct TerminalInfo {
  char text1[20];
  char text2[20];
  char text3[20];
  char driver[20];  // device text 4, the driver's name
  char text5[10];
  uint8_t watermarkFlags;  // non-zero: frames carry the watermark tag
  uint8_t reserved[9];
};
static_assert(sizeof(TerminalInfo) == 100);
static_assert(offsetof(TerminalInfo, driver) == 60 && offsetof(TerminalInfo, watermarkFlags) == 90);

constexpr int kMaxInputNames = 16;
constexpr int kInputNameSize = 20;

struct IONameBlock {
  char names[kMaxInputNames][kInputNameSize];
  int32_t count;  // as the format announces it; not always the names filled
  uint8_t reserved[20];
};
static_assert(sizeof(IONameBlock) == 344);
static_assert(offsetof(IONameBlock, count) == 320);

struct DayRecord {
  int32_t year;
  int32_t month;
  int32_t day;
  char path[MAX_PATH];  // ends with a separator
};
static_assert(sizeof(DayRecord) == 272);
static_assert(offsetof(DayRecord, path) == 12);

constexpr int kMaxSetMembers = 16;

// The recordings of one period, one per channel, in ascending channel order.
struct ChannelSetRecord {
  char paths[kMaxSetMembers][MAX_PATH];
  int32_t channels[kMaxSetMembers];  // 0-based
  int32_t count;
  SYSTEMTIME start;
  uint32_t durationMs;
  int32_t alarm;  // 1 for an event (alarm) recording
  IONameBlock ioNames;
};
static_assert(sizeof(ChannelSetRecord) == 4596);
static_assert(offsetof(ChannelSetRecord, channels) == 4160 && offsetof(ChannelSetRecord, count) == 4224 &&
              offsetof(ChannelSetRecord, start) == 4228 && offsetof(ChannelSetRecord, durationMs) == 4244 &&
              offsetof(ChannelSetRecord, alarm) == 4248 && offsetof(ChannelSetRecord, ioNames) == 4252);

enum EventKind : int32_t { kEventOperation = 1, kEventAlarm = 2, kEventSystem = 3 };

struct EventRecord {
  SYSTEMTIME time;
  int32_t kind;  // EventKind
  int32_t code;  // 1001-1016 are alarm inputs 1-16
  uint8_t reserved[8];
};
static_assert(sizeof(EventRecord) == 32);
static_assert(offsetof(EventRecord, kind) == 16 && offsetof(EventRecord, code) == 20);

// One password the user gave for encrypted recordings, NUL-padded.
struct PasswordEntry {
  char text[40];
};
static_assert(sizeof(PasswordEntry) == 40);

#pragma pack(pop)

// Search callbacks: called in the searching thread, once per item; the record
// is valid only during the call. Return values are ignored.
using SearchDayCallback = int (*)(const DayRecord* day, void* user);
using SearchSetCallback = int (*)(const ChannelSetRecord* set, void* user);
using SearchEventCallback = int (*)(const EventRecord* event, void* user);

// Results of the plug-in exports.
enum FenuResult : int { kFenuOk = 0, kFenuFail = 1, kFenuEncrypted = 2 };

// Three bytes that the recorders place in the last word of every frame they
// stamp (see FENU_CheckWaterMark).
inline constexpr char kWatermarkTag[3] = {'T', 'v', 'W'};
