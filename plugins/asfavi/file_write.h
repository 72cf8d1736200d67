// A recording writer: streams are described first, then frames are written
// in file order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/framework/fenu_types.h"

class CFileWrite {
 public:
  virtual ~CFileWrite() = default;
  virtual int BeginWrite() = 0;
  virtual bool Open(const char* path) = 0;
  virtual bool SetVideo(const void* block, size_t size) = 0;
  virtual bool SetAudio(const void* block, size_t size) = 0;
  virtual bool SetStream(int first, int second) = 0;
  // 0 written, 1 failure. Audio blocks are cut into pieces of 84 bytes (16
  // bits per sample), 164 bytes (32 bits per sample) or blockSize; a rest
  // shorter than a piece is dropped.
  virtual int WriteFrame(const FrameRecord* frame, int bitsPerSample, int blockSize,
                         uint64_t time) = 0;
  virtual int Close() = 0;

 protected:
  static size_t AudioPiece(int bitsPerSample, int blockSize) {
    if (bitsPerSample == 16) return 84;
    if (bitsPerSample == 32) return 164;
    return blockSize > 0 ? static_cast<size_t>(blockSize) : 0;
  }
};
