// Our own AVI reader (AR_*) and writer (AW_*), called the way the ".avi"
// plug-in and the sample-medium generator expect of the recorders' AVI
// library. docs/formats/avi.md gives the layout, the frame kinds and how
// info frames are stored.
#pragma once

#include <cstdint>

using AVI_HANDLE = void*;

// AR_ReadFrame copies a frame into a buffer of at least this many bytes;
// larger chunks are passed over. AR_ReadFrameSized takes any buffer.
constexpr uint32_t kAviReadBufferSize = 512000;

// What AR_ReadFrameSized answers.
enum AviReadResult : int { kAviFrameRead = 0, kAviFrameEnd = 1, kAviFrameTooLong = 2 };

// Frame kinds as the reader reports them.
enum AviReadKind : int {
  kAviReadVideo = 0,
  kAviReadAudio = 1,
  kAviReadInfo = 2,
  kAviReadOtherVideo = 4
};
// Frame kinds as the writer takes them.
enum AviWriteKind : int {
  kAviWriteVideo = 0,
  kAviWriteAudio = 1,
  kAviWriteInfo = 3,
  kAviWriteOtherVideo = 4
};

#pragma pack(push, 1)
// What AW_Set_Video's last argument points at.
struct AviVideoExtra {
  uint32_t fourcc;  // e.g. 'H','2','6','4' in file order
  uint32_t framesPerSecond;
};
#pragma pack(pop)
static_assert(sizeof(AviVideoExtra) == 8);

extern "C" {
// Null when the file is not an AVI file we can read.
AVI_HANDLE AR_OpenFile(const char* path);
// Length of the video in whole seconds.
int AR_Get_Total_Time(AVI_HANDLE handle);
// The next read returns the first key frame; 0, or 1 when there is none.
int AR_Seek_FirstIFrame(AVI_HANDLE handle);
// Copies the next frame into buffer and returns its length, or 0 at the end.
// further receives the frame's number in the file.
int AR_ReadFrame(AVI_HANDLE handle, uint8_t* buffer, int* kind, int* key, uint64_t* timeStamp,
                 uint64_t* further);
// The same for the next key frame.
int AR_ForwardIFrame(AVI_HANDLE handle, uint8_t* buffer, int* kind, int* key, uint64_t* timeStamp,
                     uint64_t* further);
// The next frame (keyOnly 0) or key frame (keyOnly 1) into a buffer of
// *length bytes; *length and the other outputs receive the frame's facts.
// A longer frame is not copied: the answer is kAviFrameTooLong, and the
// frame stays the next one, for a call with a buffer that holds it.
int AR_ReadFrameSized(AVI_HANDLE handle, uint8_t* buffer, uint32_t* length, int keyOnly, int* kind,
                      int* key, uint64_t* timeStamp, uint64_t* further);
// The next read returns the key frame at or before timeStamp (the first key
// frame when none is); reached receives its time stamp. 0, or 1 when the
// file has no key frame.
int AR_Seek_IFrame(AVI_HANDLE handle, uint64_t timeStamp, uint64_t* reached);
int AR_CloseFile(AVI_HANDLE handle);

AVI_HANDLE AW_OpenFile(const char* path);
// 1 writes an idx1 index at the end (with key flags), 0 none.
int AW_set_index(AVI_HANDLE handle, int on);
int AW_Set_Video(AVI_HANDLE handle, int width, int height, int reserved1, int reserved2,
                 const void* extra);
// Audio blocks of blockAlign bytes; averageBytesPerSecond times the blocks.
int AW_Set_Audio(AVI_HANDLE handle, uint32_t formatTag, uint32_t channels,
                 uint32_t samplesPerSecond, uint32_t averageBytesPerSecond, uint32_t blockAlign);
// The streams start startMs after the recording does (a camera that starts
// late): each stream header's start, in whole frames or blocks. Before
// AW_WriteHeader; 0, or 1 when the header is written.
int AW_Set_Start(AVI_HANDLE handle, uint32_t startMs);
// Writes the headers; infoStream non-zero adds the info stream.
int AW_WriteHeader(AVI_HANDLE handle, int infoStream, int reserved);
// The time stamp (microseconds, two halves) is accepted for the call's form;
// readers time frames by their position in their stream.
int AW_WriteFrame(AVI_HANDLE handle, const uint8_t* data, uint32_t length, int kind, int key,
                  uint32_t timeLow, uint32_t timeHigh);
int AW_CloseFile(AVI_HANDLE handle);
}
