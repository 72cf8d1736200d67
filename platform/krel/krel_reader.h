// Reader of one ".krel" file behind the KREL_* calls. Every field read from
// the file is checked against the file's size before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/krel/krel_format.h"

namespace krel {

struct FrameInfo {
  int channel = 0;
  int kind = 0;
  uint64_t timeStamp = 0;
  uint32_t length = 0;
  uint64_t offset = 0;
};

class CKrelReader {
 public:
  CKrelReader() = default;
  ~CKrelReader();
  CKrelReader(const CKrelReader&) = delete;
  CKrelReader& operator=(const CKrelReader&) = delete;

  // False when the file cannot be read or has no valid header.
  bool Open(const std::string& path);
  const FileHeader& Header() const { return header_; }
  bool HasChannel(int channel) const;

  // KREL_OK, KREL_END or KREL_TOO_LONG (see KREL_ReadFrame).
  int ReadFrame(uint8_t* buffer, uint32_t capacity, FrameInfo& frame);
  void SeekFirst() { position_ = kFramesStart; }
  bool SeekFirstKeyFrame(int channel, uint64_t timeStamp);

 private:
  using KeyFrame = std::pair<uint64_t, uint64_t>;  // time stamp, offset

  // A whole, consistent frame header at offset whose payload lies inside
  // the frames area.
  bool ReadFrameHeader(uint64_t offset, FrameHeader& header) const;
  void LoadIndex();
  bool FindInIndex(int channel, uint64_t timeStamp, uint64_t* offset) const;
  bool ScanForKeyFrame(int channel, uint64_t timeStamp, uint64_t* offset) const;

  int fd_ = -1;
  FileHeader header_{};
  uint64_t fileSize_ = 0;
  uint64_t framesEnd_ = 0;
  uint64_t position_ = kFramesStart;
  bool hasIndex_ = false;
  std::vector<KeyFrame> keyFrames_[kMaxChannels];
};

}  // namespace krel
