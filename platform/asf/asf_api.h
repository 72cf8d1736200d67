// Our own ASF reader and writer, called the way the ".264" plug-in and the
// sample-medium generator expect of the recorders' ASF library. The layout of
// the files, and where the device user block travels, is documented in
// docs/formats/asf-264.md.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/frame_limits.h"

using ASF_HANDLE = void*;

#pragma pack(push, 1)

// What ASF_ReadFileInfo fills. The recorders' 32-bit library had a 184-byte
// record with the user block pointer at +176; the pointer takes 8 bytes here.
struct AsfFileInfo {
  uint8_t reserved0[96];
  int32_t hours;  // duration on the frame time scale, whole seconds split up
  int32_t minutes;
  int32_t seconds;
  uint8_t reserved1[4];
  int32_t videoStream;  // stream numbers, 0 when the file has no such stream
  int32_t audioStream;
  int32_t infoStream;
  uint8_t reserved2[52];
  const uint8_t* userBlock;  // null when the file carries none
  uint32_t userBlockLength;
};
static_assert(offsetof(AsfFileInfo, hours) == 96 && offsetof(AsfFileInfo, videoStream) == 112 &&
              offsetof(AsfFileInfo, infoStream) == 120 && offsetof(AsfFileInfo, userBlock) == 176);
static_assert(sizeof(AsfFileInfo) == 176 + sizeof(void*) + 4);

// One media object as ASF_ReadFrame and ASF_BackwardIFrame hand it out; the
// data stays valid until ASF_FreeFrame. On the recorders' 32-bit library the
// data pointer sat at +16 and the length at +20; the pointers are 8 bytes
// wide here, so the fields behind them move by 4 and 8.
struct AsfFrame {
  uint64_t timeMs;  // counted from 10,000 ms before the recording's time zero
  void* owner;      // the reader's storage behind data
  const uint8_t* data;
  uint32_t length;
  int32_t stream;
  int32_t key;  // 1 for a key frame
  uint8_t reserved[4];
};
static_assert(offsetof(AsfFrame, data) == 16 && offsetof(AsfFrame, length) == 24 &&
              offsetof(AsfFrame, stream) == 28 && offsetof(AsfFrame, key) == 32);
static_assert(sizeof(AsfFrame) == 40);

// Parameter blocks of the writer.
struct AsfVideoParams {
  uint32_t width;
  uint32_t height;
  uint32_t fourcc;  // e.g. 'H','2','6','4' in file order
  uint32_t framesPerSecond;
  uint8_t reserved[16];
};
static_assert(sizeof(AsfVideoParams) == 32);

struct AsfAudioParams {
  uint32_t formatTag;
  uint32_t channels;
  uint32_t samplesPerSecond;
  uint32_t bitsPerSample;
  uint32_t blockAlign;
};
static_assert(sizeof(AsfAudioParams) == 20);

#pragma pack(pop)

// Frame times are offset by this much from the recording's time zero.
constexpr uint64_t kAsfFrameTimeOffsetMs = 10000;

// Results: 0 success, non-zero failure (end of the frames for the reads).
// ASF_ReadFrame and ASF_BackwardIFrame answer kAsfFrameTooLong for a media
// object longer than kMaxFrameBytes: it is not read, frame->length receives
// its length, and it stays the next object, so the reading ends there.
constexpr int kAsfFrameTooLong = 2;

extern "C" {
int ASF_CreateReader(ASF_HANDLE* handle, const char* path);
int ASF_ReadFileInfo(ASF_HANDLE handle, AsfFileInfo* info);
int ASF_ReadFrame(ASF_HANDLE handle, AsfFrame* frame);
void ASF_FreeFrame(AsfFrame* frame);
// stream 0: the key frame of the first video stream at or before timeMs
// (frame time scale); another stream number: the same on that stream. Time 0
// rewinds to the first frame of the file.
int ASF_SeekFrame(ASF_HANDLE handle, int stream, uint64_t timeMs, int reserved);
// The key frame of the first video stream that starts before the last video
// frame handed out; the next read follows it.
int ASF_BackwardIFrame(ASF_HANDLE handle, AsfFrame* frame);
int ASF_DestroyReader(ASF_HANDLE handle);

int ASF_CreateWriter(ASF_HANDLE* handle, const char* path);
int ASF_SetVideoStreamParams(ASF_HANDLE handle, int* stream, const AsfVideoParams* params);
int ASF_SetAudioStreamParams(ASF_HANDLE handle, int* stream, const AsfAudioParams* params);
// The info stream; the two words are accepted for the call's form and unused.
int ASF_SetBinaryStreamParams(ASF_HANDLE handle, int* stream, int reserved1, int reserved2);
// The device user block, written in its own header object (copied).
int ASF_SetUserBlock(ASF_HANDLE handle, const uint8_t* data, uint32_t length);
// The file's 16-byte ID in place of a random one (same bytes on every run).
int ASF_SetFileId(ASF_HANDLE handle, const uint8_t* id);
int ASF_BeginWriting(ASF_HANDLE handle);
// timeMs: presentation time from the recording's time zero.
int ASF_WriteFrame(ASF_HANDLE handle, int stream, uint64_t timeMs, const uint8_t* data,
                   uint32_t length, int key);
// Writes the last packet and the index and completes the header.
int ASF_EndWriting(ASF_HANDLE handle);
// Closes the file.
int ASF_Fd(ASF_HANDLE handle);
int ASF_DestroyWriter(ASF_HANDLE handle);
}
