/*
 * Sends one recording to the AVI writer library through a single handle. Open creates it, SetVideo
 * and SetAudio unpack raw parameter blocks into library calls, and SetStream writes the header.
 * WriteFrame then chooses the kind of chunk by frame type and reduces the library's results to 0
 * or 1.
 */
#include "plugins/asfavi/file_avi_write.h"

#include <cstring>

namespace {

constexpr size_t kVideoBlockSize = 48;
constexpr size_t kVideoExtraAt = 16;
constexpr size_t kAudioBlockSize = 20;

}  // namespace

CFileAviWrite::~CFileAviWrite() { Close(); }

int CFileAviWrite::BeginWrite() { return 1; }

bool CFileAviWrite::Open(const char* path) {
  handle_ = AW_OpenFile(path);
  if (handle_) AW_set_index(handle_, 1);
  return handle_ != nullptr;
}

bool CFileAviWrite::SetVideo(const void* block, size_t size) {
  if (!handle_ || !block || size != kVideoBlockSize) return false;
  int32_t words[2];
  // Copying the words out means block needs no particular alignment. The extra part is passed as a
  // pointer into block, covering its last 32 of 48 bytes.
  std::memcpy(words, block, sizeof(words));
  return AW_Set_Video(handle_, words[0], words[1], 0, 0,
                      static_cast<const uint8_t*>(block) + kVideoExtraAt) == 0;
}

bool CFileAviWrite::SetAudio(const void* block, size_t size) {
  if (!handle_ || !block || size != kAudioBlockSize) return false;
  uint32_t w[5];
  std::memcpy(w, block, sizeof(w));
  return AW_Set_Audio(handle_, w[0], w[1], w[2], w[3], w[4]) == 0;
}

bool CFileAviWrite::SetStream(int first, int second) {
  return handle_ && AW_WriteHeader(handle_, first, second) == 0;
}

int CFileAviWrite::WriteFrame(const FrameRecord* frame, int bitsPerSample, int blockSize,
                              uint64_t) {
  // Missing data is accepted only together with a length of 0.
  if (!handle_ || !frame || (!frame->data && frame->length)) return 1;
  // The library takes the 64-bit stamp as two halves: 0x100000002 becomes high 1 and low 2.
  const auto low = static_cast<uint32_t>(frame->timeStamp);
  const auto high = static_cast<uint32_t>(frame->timeStamp >> 32);
  switch (frame->type) {
    case kFrameKeyVideo:
    case kFrameVideo:
      return AW_WriteFrame(handle_, frame->data, frame->length, kAviWriteVideo,
                           frame->type == kFrameKeyVideo, low, high) == 0
                 ? 0
                 : 1;
    case kFrameAudio: {
      const size_t piece = AudioPiece(bitsPerSample, blockSize);
      if (piece == 0) return 1;
      for (size_t at = 0; at + piece <= frame->length; at += piece) {
        // Audio pieces carry zero in both stamp halves, unlike video and info frames.
        if (AW_WriteFrame(handle_, frame->data + at, static_cast<uint32_t>(piece), kAviWriteAudio,
                          0, 0, 0) != 0) {
          return 1;
        }
      }
      return 0;
    }
    default:
      return AW_WriteFrame(handle_, frame->data, frame->length, kAviWriteInfo, 0, low, high) == 0
                 ? 0
                 : 1;
  }
}

int CFileAviWrite::Close() {
  if (handle_) AW_CloseFile(handle_);
  handle_ = nullptr;
  return 0;
}
