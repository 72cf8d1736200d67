/*
 * Wraps one open recording of a plug-in: calls go to entity_ with handle_, and most results come
 * back as they are. The rest pick single values out of the plug-in's records or adjust a seek
 * target to the recorded period.
 */
#include "engine/fenu.h"

uint64_t CFenu::GetFirstPts() {
  // The call's result is not looked at; the zeroed record makes the answer 0 when the plug-in
  // fills nothing in.
  FileInfo info{};
  entity_->FEGetFileInfo(handle_, &info);
  return info.firstTimeStamp;
}

uint32_t CFenu::GetDuration() {
  FileInfo info{};
  entity_->FEGetFileInfo(handle_, &info);
  return info.durationMs;
}

int CFenu::GetWaveFormat(WAVEFORMATEX* format, int* bufferBytes, int* codec, int* variant) {
  return entity_->FEGetWaveFormat(handle_, format, bufferBytes, codec, variant);
}

int CFenu::GetFileInfo(FileInfo* out) { return entity_->FEGetFileInfo(handle_, out); }

int CFenu::GetIOName(IONameBlock* out) { return entity_->FEGetIOName(handle_, out); }

int CFenu::GetTerminalInfo(TerminalInfo* out) { return entity_->FEGetTerminalInfo(handle_, out); }

int CFenu::SeekBegin() { return entity_->FESeekBegin(handle_); }

int CFenu::ReadFrame(FrameRecord* frame, FrameRecord* info) {
  // Cleared first, so that a read which sets no data cannot leave the previous frame's pointers
  // behind.
  frame->data = nullptr;
  info->data = nullptr;
  return entity_->FEReadFrame(handle_, frame, info);
}

int CFenu::SeekIFrame(uint64_t timeStamp) { return entity_->FESeekIFrame(handle_, timeStamp); }

std::optional<uint64_t> CFenu::SeekAim(uint64_t timeStamp) {
  FileInfo info{};
  entity_->FEGetFileInfo(handle_, &info);
  // Copies: the record is packed.
  const uint64_t first = info.firstTimeStamp, last = info.lastTimeStamp;
  // With a recording from 1000 to 5000, 900 gives nothing, 3000 stays 3000 and 6000 becomes 5000.
  if (timeStamp < first) return std::nullopt;
  // 0: the plug-in does not know its last time stamp.
  return last != 0 && timeStamp > last ? last : timeStamp;
}

uint64_t CFenu::SeekIFrameAndGetPts(uint64_t timeStamp) {
  return entity_->FESeekIFrameAndGetPts(handle_, timeStamp);
}

int CFenu::HasWatermark() {
  TerminalInfo terminal{};
  entity_->FEGetTerminalInfo(handle_, &terminal);
  // The flags are read as a signed byte, so 0x80 comes back as -128: test for non-zero, not for
  // above 0.
  return static_cast<int8_t>(terminal.watermarkFlags);
}

int CFenu::VerifyWatermark(const uint8_t* data, uint32_t length) {
  // The plug-in reports a match as 0; this flips it to the 1 that WatermarkVerdict expects of
  // verify.
  return entity_->CheckWaterMark(data, length) == 0 ? 1 : 0;
}
