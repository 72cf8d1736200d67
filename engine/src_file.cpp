#include "engine/src_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/audio_decoder_choice.h"
#include "engine/fenu_mgr.h"

namespace {

constexpr int kVideoEntries = 300;
constexpr uint32_t kVideoBytes = 1536000;
constexpr int kAudioEntries = 1000;
constexpr uint32_t kAudioBytes = 512000;
constexpr int kReadAhead = 40;
constexpr int32_t kVideoTypes[] = {kFrameKeyVideo, kFrameVideo};
constexpr int32_t kAudioTypes[] = {kFrameAudio};
constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

bool IsVideo(uint32_t type) { return type == kFrameKeyVideo || type == kFrameVideo; }

// Earlier than the clock, or at most 50 ms ahead of it.
bool IsDue(uint64_t timeStamp, uint64_t clock) {
  return timeStamp < clock || (timeStamp - clock) / 1000 <= 50;
}

}  // namespace

int CSrcFile::Open(const char* plugin, const char* path, int channel, bool reencode,
                   const PasswordEntry* passwords, int passwordCount) {
  Close();
  int error = 1;
  fenu_ = CFenuMgr::GetInstance()->OpenRecording(plugin, path, channel, passwords, passwordCount, 1,
                                                 &error);
  if (!fenu_) return error;
  reencode_ = reencode;
  FileInfo info{};
  fenu_->GetFileInfo(&info);
  frameRate_ = info.framesPerSecond > 0 ? info.framesPerSecond : 25;
  firstTimeStamp_ = info.firstTimeStamp;
  durationMs_ = info.durationMs;
  WAVEFORMATEX format{};
  int bufferBytes = 0;
  fenu_->GetWaveFormat(&format, &bufferBytes, &codec_, &variant_);
  vdec_ = std::make_unique<CVDECHis>();
  vdec_->Open();
  adec_ = ChooseAudioDecoderAtOpen(codec_, variant_);
  video_.Init(kVideoEntries, kVideoBytes);
  fenu_->SeekBegin();
  if (!DecodeFirstPicture()) {
    Close();
    return 1;
  }
  return 0;
}

bool CSrcFile::DecodeFirstPicture() {
  FrameQueueEntry entry;
  CPacket frame;
  // Up to 40 video frames, read on as the queue runs dry: it takes a frame
  // larger than its room only alone, and those read after it wait.
  for (int pairs = 0; vdec_->Width() == 0;) {
    if (video_.Count() == 0 && !endOfFile_) pairs += ReadFrames(kReadAhead - pairs, kVideoPairs);
    if (!video_.Take(entry, frame)) break;
    if (endTimeStamp_ != 0 && entry.timeStamp > endTimeStamp_) break;
    vdec_->DecodePacket(entry.type, std::move(frame), entry.timeStamp);
  }
  width_ = vdec_->Width();
  height_ = vdec_->Height();
  return width_ > 0 && height_ > 0;
}

void CSrcFile::Close() {
  fenu_.reset();
  vdec_.reset();
  adec_.reset();
  video_.Clear();
  audio_.Free();
  frame_ = CPacket{};
  router_.Drop();
  endOfFile_ = false;
  frameLength_ = 0;
  frameType_ = -1;
  width_ = height_ = 0;
}

void CSrcFile::EnableAudio() {
  audio_.Init(kAudioEntries, kAudioBytes);
  audioOn_ = true;
}

uint64_t CSrcFile::Prime(uint64_t timeStamp, uint64_t endTimeStamp) {
  // A channel that starts after timeStamp is converted from its beginning.
  const std::optional<uint64_t> at = fenu_->SeekAim(timeStamp);
  if (!at) fenu_->SeekBegin();
  const uint64_t keyTimeStamp = at ? fenu_->SeekIFrameAndGetPts(*at) : firstTimeStamp_;
  endTimeStamp_ = endTimeStamp;
  endOfFile_ = false;
  router_.Drop();
  frame_ = CPacket{};
  frameLength_ = 0;
  frameType_ = -1;
  video_.Clear();
  audio_.Clear();
  if (reencode_) {
    // A fresh decoder: what it decoded at open must not serve as reference.
    vdec_ = std::make_unique<CVDECHis>();
    vdec_->Open();
  }
  return keyTimeStamp;
}

int CSrcFile::ReadFrames(int count, ReadKind kind) {
  if (!router_.PushHeld()) return 0;
  int taken = 0;
  while (taken < count && !router_.Holding()) {
    FrameRecord frame{}, info{};
    if (fenu_->ReadFrame(&frame, &info) != 0) {
      endOfFile_ = true;
      return taken;
    }
    if ((kind == kKeyPairs && frame.type != kFrameKeyVideo) ||
        (kind == kVideoPairs && !IsVideo(frame.type))) {
      continue;
    }
    if (IsVideo(frame.type) && endTimeStamp_ != 0 && frame.timeStamp > endTimeStamp_) {
      endOfFile_ = true;
      return taken;
    }
    ++taken;
    Route(frame);
    Route(info);
  }
  return taken;
}

// Info blocks are not converted, and only the channel whose sound is
// written keeps its voice blocks.
void CSrcFile::Route(const FrameRecord& record) {
  if (IsVideo(record.type) || (record.type == kFrameAudio && audioOn_)) router_.Route(record);
}

int CSrcFile::Advance(uint64_t clock, bool catchUp, bool* taken) {
  *taken = false;
  for (;;) {
    if (video_.Count() < kReadAhead && !endOfFile_) ReadFrames(kReadAhead, kAllPairs);
    uint64_t next = 0;
    if (!video_.FindFirstOfTypes(next, kVideoTypes, 2)) {
      // Sound held for want of room: the clock moving on makes room, and the
      // video read after it follows.
      if (*taken || router_.WaitsForAudio()) return 1;
      video_.Clear();
      return 0;
    }
    if (*taken ? next > clock : !IsDue(next, clock)) return 1;
    Take();
    *taken = true;
    if (!catchUp) return 1;
  }
}

void CSrcFile::Take() {
  FrameQueueEntry entry{};
  CPacket frame;
  video_.Take(entry, frame);
  frameLength_ = entry.length;
  frameType_ = entry.type;
  if (reencode_) {
    // The decoder keeps the picture; the frame itself is not needed again.
    vdec_->DecodePacket(entry.type, std::move(frame), entry.timeStamp);
  } else {
    if (entry.length >= 4) std::copy(kStartCode, kStartCode + 4, frame.Data());
    frame_ = std::move(frame);
  }
}

int CSrcFile::DecodeVoiceBlock(int16_t* pcm, int* bytes, uint64_t from, uint64_t until) {
  uint8_t block[4 + 2 * 127];
  FrameQueueEntry entry{};
  uint64_t next = 0;
  do {
    if (!audio_.FindFirstOfTypes(next, kAudioTypes, 1) || next >= until) return 0;
    audio_.Pop(entry, block, sizeof(block));
  } while (entry.timeStamp < from);
  if (!adec_) adec_ = ChooseAudioDecoderForBlock(codec_, static_cast<int>(entry.length));
  int samples = 0;
  // A codec without a decoder gives no sound; its blocks are passed over.
  if (!adec_ || adec_->Decode(block, pcm, &samples) != 1) samples = 0;
  *bytes = samples * 2;
  return 1;
}
