#include "plugins/asfavi/file_avi.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "plugins/framework/info_block.h"
#include "plugins/framework/rec_search.h"

namespace {

constexpr int kAviAudioCodec = 2;
constexpr int kAviCodecVariant = 0;
constexpr int kAnnouncedInputs = 6;

}  // namespace

CFileAvi::CFileAvi() : frameBuffer_(kFrameBufferSize), infoBuffer_(kInfoBufferSize) {
  audioCodec_ = kAviAudioCodec;
  codecVariant_ = kAviCodecVariant;
}

CFileAvi::~CFileAvi() { Close(); }

int CFileAvi::Open(const char* path, int, const PasswordEntry*, int, int) {
  handle_ = AR_OpenFile(path);
  if (!handle_) return kFenuFail;
  AR_Seek_FirstIFrame(handle_);
  int kind = -1, key = 0;
  uint64_t timeStamp = 0, further = 0;
  for (;;) {
    if (AR_ReadFrame(handle_, frameBuffer_.data(), &kind, &key, &timeStamp, &further) <= 0) {
      Close();
      return kFenuFail;
    }
    if (kind == kAviReadVideo || kind == kAviReadOtherVideo) break;
  }
  fileInfo_.firstTimeStamp = timeStamp;
  fileInfo_.durationMs = static_cast<uint32_t>((LastVideoTimeStamp(timeStamp) - timeStamp) / 1000);
  // Reading stops at the first frame, not after it: the first key frame is
  // needed to decode the rest.
  AR_Seek_FirstIFrame(handle_);
  path_ = path;
  SYSTEMTIME start = fileInfo_.start;
  GetRecSearch().GetStartTime(path, &start);
  fileInfo_.start = start;
  int fps = fileInfo_.framesPerSecond;
  GetRecSearch().GetFrameRate(path, &fps);
  fileInfo_.framesPerSecond = fps;
  // The recording carries no input names; the block announces six generic
  // ones while the has-names flag stays clear.
  for (int i = 0; i < kAnnouncedInputs; ++i) {
    std::snprintf(ioNames_.names[i], sizeof(ioNames_.names[i]), "input%d", i + 1);
  }
  ioNames_.count = kAnnouncedInputs;
  return kFenuOk;
}

// The recording lasts to its last picture: the frames from the last key
// frame on are read to find it.
uint64_t CFileAvi::LastVideoTimeStamp(uint64_t firstTimeStamp) {
  uint64_t last = firstTimeStamp, timeStamp = 0, further = 0;
  if (AR_Seek_IFrame(handle_, UINT64_MAX, &timeStamp) != 0) return last;
  int kind = -1, key = 0;
  while (AR_ReadFrame(handle_, frameBuffer_.data(), &kind, &key, &timeStamp, &further) > 0) {
    if ((kind == kAviReadVideo || kind == kAviReadOtherVideo) && timeStamp > last) last = timeStamp;
  }
  return last;
}

void CFileAvi::Convert(int length, int kind, bool key, uint64_t timeStamp, FrameRecord* frame) {
  frame->timeStamp = timeStamp;
  frame->data = frameBuffer_.data();
  frame->length = static_cast<uint32_t>(length);
  switch (kind) {
    case kAviReadVideo:
      frame->type = key ? kFrameKeyVideo : kFrameVideo;
      lastVideoTimeStamp_ = timeStamp;
      break;
    case kAviReadAudio:
      frame->type = kFrameAudio;
      frame->audioHint = kAudioHintAsfAvi;
      break;
    case kAviReadInfo: {
      InfoBlockBuffer decoded;
      DecodeFlagInfoFrame(std::span<const uint8_t>(frameBuffer_.data(), length), false, decoded);
      std::memcpy(infoBuffer_.data(), decoded.data(), decoded.size());
      frame->data = infoBuffer_.data();
      frame->length = static_cast<uint32_t>(decoded.size());
      frame->type = kFrameInfo;
      frame->timeStamp = lastVideoTimeStamp_;
      break;
    }
    default:
      break;  // the other video kind keeps the type the caller set
  }
}

int CFileAvi::Read(ReadCall call, FrameRecord* frame) {
  if (!handle_) return kFenuFail;
  int kind = -1, key = 0;
  uint64_t timeStamp = 0, further = 0;
  const int length = call(handle_, frameBuffer_.data(), &kind, &key, &timeStamp, &further);
  if (length <= 0) return kFenuFail;
  Convert(length, kind, key != 0, timeStamp, frame);
  return kFenuOk;
}

int CFileAvi::ReadFrame(FrameRecord* frame, FrameRecord*) { return Read(AR_ReadFrame, frame); }

int CFileAvi::BackwardIFrame(FrameRecord* frame, FrameRecord*) {
  return Read(AR_ForwardIFrame, frame);
}

int CFileAvi::ForwardIFrame(FrameRecord*, FrameRecord*) { return kFenuFail; }

int CFileAvi::SeekBegin() {
  if (!handle_) return kFenuFail;
  AR_Seek_FirstIFrame(handle_);
  return kFenuOk;
}

int CFileAvi::SeekIFrame(uint64_t timeStamp) {
  uint64_t reached = 0;
  return handle_ && AR_Seek_IFrame(handle_, timeStamp, &reached) == 0 ? kFenuOk : kFenuFail;
}

uint64_t CFileAvi::SeekIFrameAndGetPts(uint64_t timeStamp) {
  uint64_t reached = 0;
  if (!handle_ || AR_Seek_IFrame(handle_, timeStamp, &reached) != 0) return timeStamp;
  return reached;
}

int CFileAvi::Close() {
  if (handle_) AR_CloseFile(handle_);
  handle_ = nullptr;
  return kFenuOk;
}
