#include "engine/av_convert.h"

#include <cstring>

#include "base/utility.h"

namespace {

constexpr int kReportEvery = 20;
constexpr int kYieldEvery = 200;
constexpr uint32_t kYieldMs = 5;

}  // namespace

int CAVConvert::Open(const char* plugin, const char (*paths)[260], const int* channels, int count,
                     int codec, int audioIndex, const PasswordEntry* passwords, int passwordCount,
                     int* widths, int* heights) {
  Close();
  auto source = std::make_unique<CSrcData>();
  const int result = source->Open(plugin, paths, channels, count, codec != 0, audioIndex, passwords,
                                  passwordCount, widths, heights);
  if (result != 0) return result;
  source_ = std::move(source);
  std::strcpy(fourcc_, codec != 0 ? "xvid" : "h264");
  return 0;
}

void CAVConvert::SetCallBack(void* user, ConvertCallback callback) {
  user_ = user;
  callback_ = callback;
}

void CAVConvert::SetVideoParam(const int* flags, int saturation, int hue, int brightness,
                               int contrast) {
  if (source_) source_->SetVideoParam(flags, saturation, hue, brightness, contrast);
}

int CAVConvert::Start(int startMs, int endMs, const char* path) {
  if (avi_ || !source_) return 1;
  avi_ = AviOpenOutput(path);
  if (!avi_) return 1;
  const bool ready =
      AviSetVideo(avi_, source_->Width(), source_->Height(), source_->FrameRate(), fourcc_) == 0 &&
      AviSetAudio(avi_, 1, 8000, 16, 1, 128) == 0;
  source_->SetRange(startMs, endMs);
  if (!ready || !thread_.Start(&CAVConvert::ConvertThread, this)) {
    AviClose(avi_);
    avi_ = nullptr;
    return 1;
  }
  return 0;
}

int CAVConvert::Stop() {
  if (!avi_) return 0;
  // The thread closes the file before it reports the end.
  thread_.Stop(INFINITE);
  avi_ = nullptr;
  return 0;
}

int CAVConvert::Close() {
  Stop();
  source_.reset();
  return 0;
}

int CAVConvert::ConvertThread(void* self) {
  CAVConvert* convert = static_cast<CAVConvert*>(self);
  DebugTrace("ConvertProcess Begin ");
  convert->Report(1, convert->Convert());
  DebugTrace("ConvertProcess End ");
  return 0;
}

int CAVConvert::Convert() {
  source_->Prime(avi_);
  int result = WriteFrames();
  // However the frames ended, the sound ends with them.
  if (source_->PadSound() < 0) result = 1;
  // Closed here, so that the end report also covers the index and the
  // file taking its place, and a failed write anywhere is a failure.
  return AviClose(avi_) == 0 ? result : 1;
}

int CAVConvert::WriteFrames() {
  for (int frame = 0; !thread_.ShouldStop(0); ++frame) {
    int positionMs = 0;
    const int produced = source_->NextFrame(&positionMs);
    // A write error or the size limit ends the file where it stands.
    if (produced < 0) return 1;
    if (produced == 0) return 0;
    if (frame % kReportEvery == 0) Report(0, positionMs);
    if (frame % kYieldEvery == 0) thread_.ShouldStop(kYieldMs);
  }
  return 1;
}

void CAVConvert::Report(int kind, int value) {
  if (callback_) callback_(kind, value, user_);
}
