#include "engine/src_data.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

constexpr uint32_t kSecondOfSound = 16000;  // 8 kHz, 16-bit mono
constexpr uint32_t kVoiceBufferBytes = 16000;

}  // namespace

CSrcData::~CSrcData() { Release(); }

void CSrcData::Release() {
  for (SwsContext* scaler : scalers_) sws_freeContext(scaler);
  scalers_.clear();
  scratch_.clear();
  files_.clear();
  encoder_.Destroy();
  picture_.clear();
  encoded_.clear();
}

int CSrcData::Open(const char* plugin, const char (*paths)[260], const int* channels, int count,
                   bool reencode, int audioIndex, const PasswordEntry* passwords, int passwordCount,
                   int* widths, int* heights) {
  Release();
  if (count < 1 || count > kMaxConvertChannels || !paths || !channels) return 1;
  reencode_ = reencode;
  for (int i = 0; i < count; ++i) {
    auto file = std::make_unique<CSrcFile>();
    const int result =
        file->Open(plugin, paths[i], channels[i], reencode, passwords, passwordCount);
    if (result != 0) {
      files_.clear();
      return result;
    }
    files_.push_back(std::move(file));
  }
  for (int i = 0; i < count; ++i) {
    if (widths) widths[i] = files_[i]->Width();
    if (heights) heights[i] = files_[i]->Height();
  }
  hasVideo_.assign(files_.size(), false);
  ChooseReference();
  audioIndex_ = audioIndex >= 0 && audioIndex < count ? audioIndex : -1;
  if (audioIndex_ >= 0) files_[audioIndex_]->EnableAudio();
  SetGrid();
  return SetUpOutput();
}

// Times count from the reference channel's first time stamp: the earliest
// channel, unless a channel with a higher frame rate sets the pace.
void CSrcData::ChooseReference() {
  int fastest = 0;
  reference_ = 0;
  for (int i = 0; i < static_cast<int>(files_.size()); ++i) {
    if (files_[i]->FrameRate() > files_[fastest]->FrameRate()) fastest = i;
    if (files_[i]->FirstTimeStamp() < files_[reference_]->FirstTimeStamp()) reference_ = i;
  }
  earliestTimeStamp_ = files_[reference_]->FirstTimeStamp();
  if (files_[reference_]->FrameRate() < files_[fastest]->FrameRate()) reference_ = fastest;
  startTimeStamp_ = files_[reference_]->FirstTimeStamp();
  currentTimeStamp_ = earliestTimeStamp_;
  // Copying writes the first channel's frames at that channel's pace.
  frameRate_ = reencode_ ? files_[fastest]->FrameRate() : files_[0]->FrameRate();
}

// Every channel gets a cell: up to ten fit.
void CSrcData::SetGrid() {
  const int n = static_cast<int>(files_.size());
  static constexpr int kRows[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  static constexpr int kColumns[] = {1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4};
  rows_ = kRows[n];
  columns_ = kColumns[n];
}

int CSrcData::SetUpOutput() {
  if (!reencode_) {
    width_ = files_[0]->Width();
    height_ = files_[0]->Height();
    return 0;
  }
  cellWidth_ = cellHeight_ = 0;
  for (const auto& file : files_) {
    cellWidth_ = cellWidth_ ? std::min(cellWidth_, file->Width()) : file->Width();
    cellHeight_ = cellHeight_ ? std::min(cellHeight_, file->Height()) : file->Height();
  }
  // 4:2:0 cells keep whole chroma samples.
  cellWidth_ &= ~1;
  cellHeight_ &= ~1;
  width_ = columns_ * cellWidth_;
  height_ = rows_ * cellHeight_;
  if (width_ == 0 || height_ == 0) return 1;
  picture_.assign(static_cast<size_t>(width_) * height_ * 3 / 2, 0);
  encoded_.assign(static_cast<size_t>(width_) * height_ * 2, 0);
  scratch_.assign(files_.size(), {});
  scalers_.assign(files_.size(), nullptr);
  return encoder_.Create(width_, height_, frameRate_) == 1 ? 0 : 1;
}

void CSrcData::SetVideoParam(const int* flags, int saturation, int hue, int brightness,
                             int contrast) {
  colour_.saturation = saturation;
  colour_.hue = hue;
  colour_.brightness = brightness;
  colour_.contrast = contrast;
  for (size_t i = 0; i < files_.size(); ++i) colour_.flags[i] = flags ? flags[i] : 0;
}

// A copy lasts as long as the reference channel; a mosaic spans the group,
// up to the latest channel's end.
int64_t CSrcData::SpanEndMs() const {
  if (!reencode_) return files_[reference_]->DurationMs();
  int64_t end = 0;
  for (const auto& file : files_) {
    const int64_t startMs =
        (static_cast<int64_t>(file->FirstTimeStamp()) - static_cast<int64_t>(startTimeStamp_)) /
        1000;
    end = std::max(end, startMs + file->DurationMs());
  }
  return end;
}

void CSrcData::SetRange(int startMs, int endMs) {
  startMs_ = std::max(startMs, 0);
  endMs_ = static_cast<int>(std::min<int64_t>(endMs, SpanEndMs()));
}

void CSrcData::Prime(AviOutput* avi) {
  avi_ = avi;
  // One common start for every channel, so that the mosaic stays in step.
  const uint64_t start = startTimeStamp_ + static_cast<uint64_t>(startMs_) * 1000;
  toEnd_ = endMs_ >= SpanEndMs();
  const uint64_t end = toEnd_ ? 0 : startTimeStamp_ + static_cast<uint64_t>(endMs_) * 1000 + 500000;
  currentTimeStamp_ = earliestTimeStamp_;
  for (size_t i = 0; i < files_.size(); ++i) {
    const uint64_t key = files_[i]->Prime(start, end);
    // Copying must begin with the copied channel's key frame.
    if (!reencode_ && i == 0) {
      currentTimeStamp_ = key;
    } else if (reencode_) {
      currentTimeStamp_ = std::max(currentTimeStamp_, std::min(key, start));
    }
  }
  soundFrom_ = currentTimeStamp_;
  framesWritten_ = 0;
  soundBytes_ = 0;
}

int CSrcData::NextFrame(int* positionMs) {
  *positionMs = static_cast<int>(
      (static_cast<int64_t>(currentTimeStamp_) - static_cast<int64_t>(startTimeStamp_)) / 1000);
  // A range ends before the frame at its end, so that the file lasts as long
  // as the range; to the end, the last picture gets its frame.
  if (!toEnd_ && *positionMs >= endMs_) return 0;
  bool firstTaken = false;
  int channelsLeft = 0;
  for (size_t i = 0; i < files_.size(); ++i) {
    bool taken = false;
    hasVideo_[i] = files_[i]->Advance(currentTimeStamp_, reencode_, &taken) != 0;
    channelsLeft += hasVideo_[i] ? 1 : 0;
    if (i == 0) firstTaken = taken;
  }
  // A copy ends with any channel, a mosaic with its last one: the cells of
  // the channels that have ended stay dark.
  const bool ended = reencode_ ? channelsLeft == 0 : channelsLeft < static_cast<int>(files_.size());
  int result = ended ? 0 : 1;
  if (result == 1) result = WriteVideo(firstTaken);
  const uint64_t frameEnd = currentTimeStamp_ + 1000000 / static_cast<uint64_t>(frameRate_);
  if (result == 1) result = WriteAudio(frameEnd);
  currentTimeStamp_ = frameEnd;
  return result;
}

int CSrcData::WriteVideo(bool firstTaken) {
  if (!reencode_) {
    // A frame not yet due repeats the last one: an empty (dropped) chunk.
    const CSrcFile& file = *files_[0];
    const int rc =
        firstTaken ? AviWriteFrame(avi_, file.FrameData(), file.FrameLength(), file.FrameIsKey())
                   : AviWriteFrame(avi_, nullptr, 0, 0);
    return rc == 0 ? 1 : -1;
  }
  Compose();
  int key = 0, length = 0;
  // A frame the encoder fails on is left out.
  if (!encoder_.Encode(picture_.data(), width_, encoded_.data(), &key, &length)) return 1;
  return AviWriteFrame(avi_, encoded_.data(), static_cast<uint32_t>(length), key) == 0 ? 1 : -1;
}

int CSrcData::WriteSilence(uint64_t bytes) {
  static const uint8_t kSilence[kSecondOfSound] = {};
  while (bytes > 0) {
    const uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(bytes, kSecondOfSound));
    if (AviWriteAudio(avi_, kSilence, part) != 0) return -1;
    soundBytes_ += part;
    bytes -= part;
  }
  return 1;
}

// The sound of each frame's time goes with that frame: what was read ahead
// with the pictures waits for its frame, and what lies before the first
// frame is left out.
int CSrcData::WriteAudio(uint64_t frameEnd) {
  if (audioIndex_ < 0) return 1;
  if (pcm_.empty()) pcm_.assign(kVoiceBufferBytes / 2, 0);
  ++framesWritten_;
  int bytes = 0;
  while (files_[audioIndex_]->DecodeVoiceBlock(pcm_.data(), &bytes, soundFrom_, frameEnd)) {
    if (bytes > 0 && AviWriteAudio(avi_, reinterpret_cast<const uint8_t*>(pcm_.data()),
                                   static_cast<uint32_t>(bytes)) != 0) {
      return -1;
    }
    soundBytes_ += static_cast<uint64_t>(bytes);
  }
  return framesWritten_ % frameRate_ == 0 ? PadSound() : 1;
}

// Gaps in the recording's sound become silence, so that the sound reaches
// the end of the last frame written: once a second, and at the end.
int CSrcData::PadSound() {
  if (audioIndex_ < 0) return 1;
  const uint64_t due =
      static_cast<uint64_t>(framesWritten_) * kSecondOfSound / static_cast<uint64_t>(frameRate_) &
      ~uint64_t{1};
  return soundBytes_ < due ? WriteSilence(due - soundBytes_) : 1;
}
