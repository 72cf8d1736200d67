// Writer of ".krel" recordings: the header first, then frames of every
// channel in the order given, and at Finish the key-frame index and the
// channel table. A file left unfinished stays readable without its index.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/krel/krel_format.h"

namespace krel {

struct FileDescription {
  uint8_t channelMask = 0;                      // bit n: channel n is recorded
  std::string deviceText2;                      // at most 19 bytes
  std::string driver;                           // at most 19 bytes
  std::string deviceText5;                      // at most 9 bytes
  bool watermark = false;                       // frames carry the watermark tag
  std::array<std::string, kInputCount> inputs;  // at most 19 bytes each
};

class CKrelWriter {
 public:
  CKrelWriter() = default;
  ~CKrelWriter();
  CKrelWriter(const CKrelWriter&) = delete;
  CKrelWriter& operator=(const CKrelWriter&) = delete;

  // False with error set on a bad description or when path cannot be created.
  bool Create(const std::string& path, const FileDescription& description, std::string* error);
  // Appends one frame. Refused: a channel outside the mask, an unknown kind,
  // a frame of 2^31 bytes or more, or a time stamp before the channel's last.
  bool WriteFrame(int channel, FrameKind kind, uint64_t timeStamp, std::span<const uint8_t> data,
                  std::string* error);
  // Writes the index and the channel table and closes the file.
  bool Finish(std::string* error);

 private:
  struct ChannelState {
    bool seen = false;
    uint64_t first = 0;
    uint64_t last = 0;
  };

  bool Append(const void* bytes, size_t length, std::string* error);
  bool Fail(const std::string& what, std::string* error);

  std::FILE* file_ = nullptr;
  std::string path_;
  FileHeader header_{};
  uint64_t size_ = 0;
  std::vector<IndexEntry> index_;
  std::array<ChannelState, kMaxChannels> channels_{};
};

}  // namespace krel
