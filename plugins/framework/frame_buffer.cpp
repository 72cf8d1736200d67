/*
 * Grows the frame buffer on demand and keeps refusals to one log line per recording: SetRecording
 * arms the message again, and MakeRoom reports through Refuse.
 */
#include "plugins/framework/frame_buffer.h"

#include "base/logger.h"

namespace {

constexpr int kWarningLevel = 3;

}  // namespace

void CFrameBuffer::SetRecording(const std::string& path) {
  recording_ = path;
  refused_ = false;
}

bool CFrameBuffer::MakeRoom(uint64_t length) {
  if (length > kMaxFrameBytes) {
    Refuse(length);
    return false;
  }
  // Only growth happens here, so shorter frames reuse the memory; growing can move it, which
  // invalidates pointers taken from data() earlier.
  if (length > bytes_.size()) bytes_.resize(static_cast<size_t>(length));
  return true;
}

void CFrameBuffer::Refuse(uint64_t length) {
  if (refused_) return;
  refused_ = true;
  CLogger::GetInstance()->WriteFormat(kWarningLevel,
                                      "%s: a frame of %llu bytes is longer than the %u bytes a "
                                      "frame may hold; the reading ends there",
                                      recording_.c_str(), static_cast<unsigned long long>(length),
                                      kMaxFrameBytes);
}
