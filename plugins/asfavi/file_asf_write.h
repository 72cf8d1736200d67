// Writes ".264" recordings through the ASF writer calls.
#pragma once

#include "platform/asf/asf_api.h"
#include "plugins/asfavi/file_write.h"

class CFileAsfWrite : public CFileWrite {
 public:
  ~CFileAsfWrite() override;
  int BeginWrite() override;
  bool Open(const char* path) override;
  // block: an AsfVideoParams (32 bytes).
  bool SetVideo(const void* block, size_t size) override;
  // block: an AsfAudioParams (20 bytes).
  bool SetAudio(const void* block, size_t size) override;
  // Adds the info stream.
  bool SetStream(int first, int second) override;
  // time: the frame's presentation time in milliseconds.
  int WriteFrame(const FrameRecord* frame, int bitsPerSample, int blockSize,
                 uint64_t time) override;
  int Close() override;

 private:
  ASF_HANDLE handle_ = nullptr;
  int videoStream_ = -1;
  int audioStream_ = -1;
  int binaryStream_ = -1;
};
