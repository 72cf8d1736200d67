// KRELlib: the reader calls for ".krel" recordings (layout in
// docs/formats/krel.md). Plain C functions; a handle stands for one opened
// file and must be used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

enum KrelResult : int {
  KREL_OK = 0,
  KREL_END = 1,       // no further frame: end of the frames, or a damaged or cut-off frame
  KREL_TOO_LONG = 2,  // the frame does not fit the buffer; it stays the next frame
  KREL_ERROR = 3,     // bad handle or argument, file not readable, no such channel or key frame
};

#pragma pack(push, 1)
// What KREL_Set_Video tells about one channel.
struct av_attr_s {
  int32_t channel;
  uint8_t reserved1[28];
  uint64_t firstTimeStamp;  // microseconds
  uint64_t duration;        // microseconds
  uint8_t reserved2[12];
};
#pragma pack(pop)
static_assert(sizeof(av_attr_s) == 60);
static_assert(offsetof(av_attr_s, firstTimeStamp) == 32 && offsetof(av_attr_s, duration) == 40);

// Opens path for reading (mode 0); KREL_OK with *handle set.
int KREL_OpenFile(unsigned long* handle, const char* path, int mode);
int KREL_CloseFile(unsigned long handle);
// Fills attributes for a channel the file records; KREL_ERROR for any other.
int KREL_Set_Video(unsigned long handle, av_attr_s* attributes, int channel);
// Copies the 2048-byte file header; *size gives the buffer's size and
// receives 2048. KREL_ERROR when the buffer is smaller.
int KREL_ReadHeader(unsigned long handle, void* buffer, unsigned* size);
// Reads the next frame of the file, any channel. *length gives the buffer's
// capacity and receives the frame's length. A longer frame is not copied: the
// answer is KREL_TOO_LONG with everything but the data filled, and the next
// call reads the same frame, into a buffer that holds it. offset receives
// the frame's file offset.
int KREL_ReadFrame(unsigned long handle, void* buffer, unsigned* length, int* channel, int* kind,
                   uint64_t* timeStamp, uint64_t* offset);
// Rewinds to the first frame.
int KREL_Seek_First(unsigned long handle, int unused);
// Positions at the channel's last key frame at or before timeStamp, or at its
// first key frame when all come later. KREL_ERROR, position kept, when the
// channel has no key frame.
int KREL_Seek_FirstIFrame(unsigned long handle, int channel, uint64_t timeStamp);

}  // extern "C"
