// Writes ".avi" recordings through the AVI writer calls.
#pragma once

#include "platform/avi/avi_api.h"
#include "plugins/asfavi/file_write.h"

class CFileAviWrite : public CFileWrite {
 public:
  ~CFileAviWrite() override;
  int BeginWrite() override;
  bool Open(const char* path) override;
  // block: 48 bytes, width and height in the first two words and the
  // AviVideoExtra from offset 16.
  bool SetVideo(const void* block, size_t size) override;
  // block: five words as AW_Set_Audio takes them.
  bool SetAudio(const void* block, size_t size) override;
  // AW_WriteHeader(first, second): first non-zero adds the info stream.
  bool SetStream(int first, int second) override;
  // The frame's own time stamp goes with it; time is not used.
  int WriteFrame(const FrameRecord* frame, int bitsPerSample, int blockSize,
                 uint64_t time) override;
  int Close() override;

 private:
  AVI_HANDLE handle_ = nullptr;
};
