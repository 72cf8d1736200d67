// The buffer an opened recording reads its frames into. It starts at the
// size that standard-definition frames fit and grows for a longer frame, up
// to kMaxFrameBytes; a frame announced longer than that ends the reading, and
// the recording's log says so once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/frame_limits.h"

class CFrameBuffer {
 public:
  CFrameBuffer() : bytes_(kInitialFrameBufferBytes) {}

  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

  // The recording that later refusals name; its first refusal is logged.
  void SetRecording(const std::string& path);
  // Room for a frame of length bytes, keeping the bytes held. A frame longer
  // than kMaxFrameBytes gets none: false, and it is refused (below).
  bool MakeRoom(uint64_t length);
  // Logs, the first time for the recording, that a frame of length bytes
  // cannot be read.
  void Refuse(uint64_t length);

 private:
  std::vector<uint8_t> bytes_;
  std::string recording_;
  bool refused_ = false;
};
