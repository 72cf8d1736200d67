// Reader of AVI files: finds the streams in the hdrl list, takes the frame
// table from the idx1 index (or, when the index is missing or damaged, from
// a walk over the movi list), times each frame by its place in its stream,
// counted from the stream's start, and reads frames, key frames and key-frame
// positions from the table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/avi/avi_api.h"

class CAviReader {
 public:
  struct Frame {
    uint64_t offset;  // of the chunk's data in the file
    uint32_t size;
    int kind;  // AviReadKind
    bool key;
    uint64_t timeStamp;  // microseconds
    int stream;
  };

  CAviReader() = default;
  ~CAviReader();
  CAviReader(const CAviReader&) = delete;
  CAviReader& operator=(const CAviReader&) = delete;

  bool Open(const std::string& path);
  int TotalSeconds() const;
  bool SeekFirstKey();
  // The next frame (with keyOnly: key frame) into a buffer of capacity
  // bytes; its facts and its number in the file go to out and number. A
  // longer frame is not copied (kAviFrameTooLong) and stays the next one.
  AviReadResult Read(uint8_t* buffer, uint32_t capacity, bool keyOnly, Frame& out,
                     uint64_t& number);
  // Steps over the frame that Read found too long.
  void PassOver() { ++next_; }
  bool SeekKey(uint64_t timeStamp, uint64_t& reached);
  const std::vector<Frame>& frames() const { return frames_; }

 private:
  struct Stream {
    uint32_t type = 0;  // fccType
    uint32_t scale = 1;
    uint32_t rate = 0;
    uint32_t start = 0;  // in units of scale / rate seconds
    uint32_t averageBytesPerSecond = 0;
  };

  bool ReadAt(uint64_t offset, void* buffer, size_t length);
  bool ReadHeaderList(uint64_t offset, uint32_t size);
  void ReadStreamList(std::span<const uint8_t> list);
  bool ReadIndex(uint64_t offset, uint32_t size);
  void WalkMovi(uint64_t offset, uint64_t end);
  bool AddFrame(uint32_t id, uint64_t dataOffset, uint32_t size, bool key, bool fromIndex);
  void TimeFrames();
  bool IsKey(const Frame& frame) const;

  std::FILE* file_ = nullptr;
  uint64_t fileSize_ = 0;
  std::vector<Stream> streams_;
  uint64_t moviStart_ = 0;  // offset of the "movi" code
  uint64_t moviEnd_ = 0;
  std::vector<Frame> frames_;
  size_t next_ = 0;
};
