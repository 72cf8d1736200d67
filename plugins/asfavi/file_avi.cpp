/*
 * Reads a recording frame by frame through one AR_ handle. Fetch brings the next frame into
 * frameBuffer_, Convert describes it in the caller's FrameRecord, and Read joins the two for the
 * public calls. The record points into this object's buffers, so a later read may overwrite its
 * data. Open also measures the duration by reading near the end, which is why it must rewind
 * before it returns.
 */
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

CFileAvi::CFileAvi() : infoBuffer_(kInfoBufferSize) {
  audioCodec_ = kAviAudioCodec;
  codecVariant_ = kAviCodecVariant;
}

CFileAvi::~CFileAvi() { Close(); }

int CFileAvi::Open(const char* path, int, const PasswordEntry*, int, int) {
  handle_ = AR_OpenFile(path);
  if (!handle_) return kFenuFail;
  path_ = path;
  frameBuffer_.SetRecording(path_);
  AR_Seek_FirstIFrame(handle_);
  ReadFacts facts;
  for (;;) {
    // Audio and info frames ahead of the first picture are passed over. If no picture is found,
    // Close clears the handle, so the later calls fail cleanly instead of using a half-opened
    // recording.
    if (!Fetch(false, facts)) {
      Close();
      return kFenuFail;
    }
    if (facts.kind == kAviReadVideo || facts.kind == kAviReadOtherVideo) break;
  }
  const uint64_t first = facts.timeStamp;
  fileInfo_.firstTimeStamp = first;
  // The division turns microseconds into milliseconds: stamps of 5000000 and 65000000 give 60000.
  // The difference cannot wrap, since LastVideoTimeStamp starts from first and only moves up.
  fileInfo_.durationMs = static_cast<uint32_t>((LastVideoTimeStamp(first) - first) / 1000);
  // Reading stops at the first frame, not after it: the first key frame is
  // needed to decode the rest.
  AR_Seek_FirstIFrame(handle_);
  // GetStartTime and GetFrameRate leave their argument untouched when the file name does not fit
  // the pattern, so the values fileInfo_ already held then survive.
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
  // A failed seek returns the first time stamp, which makes the duration 0. After a successful
  // seek the read position is left where Fetch gave up, so the caller has to seek again.
  uint64_t last = firstTimeStamp, reached = 0;
  if (AR_Seek_IFrame(handle_, UINT64_MAX, &reached) != 0) return last;
  ReadFacts facts;
  while (Fetch(false, facts)) {
    const bool video = facts.kind == kAviReadVideo || facts.kind == kAviReadOtherVideo;
    if (video && facts.timeStamp > last) last = facts.timeStamp;
  }
  return last;
}

bool CFileAvi::Fetch(bool keyOnly, ReadFacts& facts) {
  for (;;) {
    // The length goes in as the buffer's capacity and comes back as the frame's size, so it must
    // be set anew on every pass. The loop repeats only after MakeRoom succeeded; a refusal ends it
    // with false.
    facts.length = static_cast<uint32_t>(frameBuffer_.size());
    int key = 0;
    const int result = AR_ReadFrameSized(handle_, frameBuffer_.data(), &facts.length, keyOnly,
                                         &facts.kind, &key, &facts.timeStamp, nullptr);
    facts.key = key != 0;
    // A longer frame stays the next one: read it again into a buffer that
    // holds it.
    if (result == kAviFrameTooLong && frameBuffer_.MakeRoom(facts.length)) continue;
    return result == kAviFrameRead;
  }
}

void CFileAvi::Convert(const ReadFacts& facts, FrameRecord* frame) {
  frame->timeStamp = facts.timeStamp;
  frame->data = frameBuffer_.data();
  frame->length = facts.length;
  switch (facts.kind) {
    case kAviReadVideo:
      frame->type = facts.key ? kFrameKeyVideo : kFrameVideo;
      lastVideoTimeStamp_ = facts.timeStamp;
      break;
    case kAviReadAudio:
      frame->type = kFrameAudio;
      frame->audioHint = kAudioHintAsfAvi;
      break;
    case kAviReadInfo: {
      InfoBlockBuffer decoded;
      DecodeFlagInfoFrame(std::span<const uint8_t>(frameBuffer_.data(), facts.length), false,
                          decoded);
      // decoded ends with this case, so the block is copied to a member that outlives the call. No
      // size is checked here: kInfoBufferSize must stay at least as large as InfoBlockBuffer.
      std::memcpy(infoBuffer_.data(), decoded.data(), decoded.size());
      frame->data = infoBuffer_.data();
      frame->length = static_cast<uint32_t>(decoded.size());
      frame->type = kFrameInfo;
      // An info frame takes the stamp of the last kAviReadVideo frame converted, not the one the
      // library gave for it.
      frame->timeStamp = lastVideoTimeStamp_;
      break;
    }
    default:
      break;  // the other video kind keeps the type the caller set
  }
}

int CFileAvi::Read(bool keyOnly, FrameRecord* frame) {
  ReadFacts facts;
  if (!handle_ || !Fetch(keyOnly, facts)) return kFenuFail;
  Convert(facts, frame);
  return kFenuOk;
}

int CFileAvi::ReadFrame(FrameRecord* frame, FrameRecord*) { return Read(false, frame); }

int CFileAvi::BackwardIFrame(FrameRecord* frame, FrameRecord*) { return Read(true, frame); }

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

// A failed seek gives back the requested time, so a result equal to the request does not prove
// that the position moved.
uint64_t CFileAvi::SeekIFrameAndGetPts(uint64_t timeStamp) {
  uint64_t reached = 0;
  if (!handle_ || AR_Seek_IFrame(handle_, timeStamp, &reached) != 0) return timeStamp;
  return reached;
}

// Clearing the handle lets Close run again from the destructor without closing the file twice.
int CFileAvi::Close() {
  if (handle_) AR_CloseFile(handle_);
  handle_ = nullptr;
  return kFenuOk;
}
