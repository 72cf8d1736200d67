/*
 * Plays one channel of a recording through the KREL library. Open takes a handle, binds the
 * channel, and gathers times, header texts and what the file name tells; reading and seeking need
 * that handle and fail without it. ReadNext does the filtering for ReadFrame and BackwardIFrame.
 * The pointers it hands out lead into the object's own buffers, so a frame must be used or copied
 * before the next read.
 */
#include "plugins/krel/file_krel.h"

#include <algorithm>
#include <cstring>

#include "platform/krel/krel_lib.h"
#include "plugins/framework/rec_search.h"

namespace {

constexpr unsigned kHeaderSize = 2048;
constexpr int kAudioCodecG726Media = 3;
constexpr int kHeaderInputCount = 8;

// Texts of the header are bounded by their field; the copy keeps a NUL.
void CopyText(char* out, size_t outSize, const uint8_t* field, size_t fieldSize) {
  // One byte less than the smaller size is copied at most, so a 20-byte field gives up to 19
  // characters. The NUL itself is not written: out must be zeroed beforehand.
  const size_t length =
      strnlen(reinterpret_cast<const char*>(field), std::min(fieldSize, outSize) - 1);
  std::memcpy(out, field, length);
}

}  // namespace

CFileKrel::CFileKrel() {
  audioCodec_ = kAudioCodecG726Media;
  codecVariant_ = 1;
}

CFileKrel::~CFileKrel() { Close(); }

int CFileKrel::Open(const char* path, int channel, const PasswordEntry*, int, int) {
  Close();
  if (KREL_OpenFile(&handle_, path, 0) != KREL_OK) {
    // Zero marks the object as closed; Close would otherwise pass on whatever the failed call left
    // here.
    handle_ = 0;
    return kFenuFail;
  }
  path_ = path;
  frameBuffer_.SetRecording(path_);
  channel_ = channel;
  av_attr_s attributes{};
  if (KREL_Set_Video(handle_, &attributes, channel) != KREL_OK) {
    Close();
    return kFenuFail;
  }
  fileInfo_.firstTimeStamp = attributes.firstTimeStamp;
  // Microseconds to milliseconds: 1960000 becomes 1960.
  fileInfo_.durationMs = static_cast<uint32_t>(attributes.duration / 1000);
  ReadHeader();
  CRecSearch& policy = GetRecSearch();
  // Start and rate come from the file's name, not its content.
  policy.GetStartTime(path, &fileInfo_.start);
  policy.GetFrameRate(path, &fileInfo_.framesPerSecond);
  return kFenuOk;
}

void CFileKrel::ReadHeader() {
  uint8_t header[kHeaderSize];
  unsigned size = sizeof(header);
  if (KREL_ReadHeader(handle_, header, &size) != KREL_OK) return;
  terminalInfo_ = TerminalInfo{};
  CopyText(terminalInfo_.text2, sizeof(terminalInfo_.text2), header + 20, 20);
  CopyText(terminalInfo_.driver, sizeof(terminalInfo_.driver), header + 60, 20);
  CopyText(terminalInfo_.text5, sizeof(terminalInfo_.text5), header + 80, 10);
  terminalInfo_.watermarkFlags = header[100];
  hasTerminalInfo_ = true;
  // The names are handed on, but the recording does not count as one that
  // carries input names.
  ioNames_ = IONameBlock{};
  for (int k = 0; k < kHeaderInputCount; ++k) {
    // Names lie 60 bytes apart: the last, k = 7, starts at 180 + 420 = 600.
    CopyText(ioNames_.names[k], kInputNameSize, header + 180 + 60 * k, kInputNameSize);
  }
  ioNames_.count = kHeaderInputCount;
}

int CFileKrel::Close() {
  if (handle_) KREL_CloseFile(handle_);
  handle_ = 0;
  return kFenuOk;
}

int CFileKrel::SeekBegin() {
  if (!handle_) return kFenuFail;
  KREL_Seek_First(handle_, 0);
  return kFenuOk;
}

int CFileKrel::ReadNext(FrameRecord* frame, bool keyOnly) {
  if (!handle_) return kFenuFail;
  for (;;) {
    // The capacity goes in afresh each time: the call leaves the last
    // frame's length in it.
    unsigned length = static_cast<unsigned>(frameBuffer_.size());
    int channel = -1;
    int kind = -1;
    uint64_t timeStamp = 0;
    const int result =
        KREL_ReadFrame(handle_, frameBuffer_.data(), &length, &channel, &kind, &timeStamp, nullptr);
    // A longer frame stays the next one: read it again into a buffer that
    // holds it, whichever channel it belongs to.
    if (result == KREL_TOO_LONG && frameBuffer_.MakeRoom(length)) continue;
    // This also catches a too long frame for which MakeRoom made no room: the reading ends there
    // instead of skipping it.
    if (result != KREL_OK) return kFenuFail;
    // With keyOnly the info frames are passed over too; without it they are delivered whichever
    // channel they were written with.
    const bool wanted = keyOnly ? (channel == channel_ && kind == kFrameKeyVideo)
                                : (channel == channel_ || kind == kFrameInfo);
    if (!wanted) continue;
    frame->timeStamp = timeStamp;
    if (kind == kFrameInfo) {
      // Info frames are delivered decoded, so data and length describe infoBuffer_ and not the
      // bytes read.
      DecodeOffsetInfoFrame(std::span<const uint8_t>(frameBuffer_.data(), length), infoBuffer_);
      frame->data = infoBuffer_.data();
      frame->length = static_cast<uint32_t>(infoBuffer_.size());
    } else {
      frame->data = frameBuffer_.data();
      frame->length = length;
    }
    frame->type = static_cast<uint32_t>(kind);
    return kFenuOk;
  }
}

int CFileKrel::ReadFrame(FrameRecord* frame, FrameRecord*) {
  if (!frame) return kFenuFail;
  return ReadNext(frame, false);
}

int CFileKrel::BackwardIFrame(FrameRecord* frame, FrameRecord*) {
  if (!frame) return kFenuFail;
  return ReadNext(frame, true);
}

int CFileKrel::ForwardIFrame(FrameRecord*, FrameRecord*) { return kFenuFail; }

int CFileKrel::SeekIFrame(uint64_t timeStamp) {
  if (!handle_) return kFenuFail;
  return KREL_Seek_FirstIFrame(handle_, channel_, timeStamp) == KREL_OK ? kFenuOk : kFenuFail;
}

uint64_t CFileKrel::SeekIFrameAndGetPts(uint64_t timeStamp) {
  FrameRecord key{};
  if (SeekIFrame(timeStamp) != kFenuOk || ReadNext(&key, true) != kFenuOk) return 0;
  // Reading the key frame moved past it; seeking again makes it the next frame to be read.
  SeekIFrame(timeStamp);
  return key.timeStamp;
}
