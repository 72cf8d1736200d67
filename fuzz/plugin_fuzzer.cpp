// One recording-format plug-in through its exports, as the engine drives it:
// probe, open, the descriptions, every frame to the end, time seeks and the
// key-frame steps. Built once per plug-in; FUZZ_RECORDING_NAME is a file
// name the plug-in's naming policy accepts, FUZZ_RIFF_NAME (when set) the
// one for inputs that start as RIFF files.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "plugins/framework/fenu_exports.h"

namespace {

// The sample-medium generator encrypts the seeds' ".264" recordings with
// the second of these.
const PasswordEntry kPasswords[2] = {{"not-this-one"}, {"fuzz-pass"}};

const char* RecordingName(std::span<const uint8_t> file) {
#ifdef FUZZ_RIFF_NAME
  if (file.size() >= 4 && std::memcmp(file.data(), "RIFF", 4) == 0) return FUZZ_RIFF_NAME;
#endif
  (void)file;
  return FUZZ_RECORDING_NAME;
}

void Read(FENU_HANDLE handle, int limit) {
  FrameRecord frame{}, info{};
  for (int n = 0; n < limit && FENU_FEReadFrame(handle, &frame, &info) == 0; ++n) {
    if (frame.length >= 4) FENU_CheckWaterMark(frame.data, frame.length);
    frame = FrameRecord{};
    info = FrameRecord{};
  }
}

void Step(int (*step)(FENU_HANDLE, FrameRecord*, FrameRecord*), FENU_HANDLE handle, int count) {
  FrameRecord frame{}, info{};
  for (int i = 0; i < count && step(handle, &frame, &info) == 0; ++i) Read(handle, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TailReader tail(data, size);
  const uint64_t seekMs = tail.Take(3);
  const uint64_t steps = tail.Take(1);
  const int refuse = static_cast<int>(steps >> 7);
  const std::span<const uint8_t> file = tail.Rest();
  const std::string path = fuzz::WriteInput(RecordingName(file), file);

  TerminalInfo terminal{};
  IONameBlock names{};
  FENU_CheckFile(path.c_str(), kPasswords, 2, refuse, &terminal, &names);
  FENU_SearchMatchFile(path.c_str(), nullptr, [](const ChannelSetRecord*, void*) { return 0; });

  FENU_HANDLE handle = nullptr;
  if (FENU_FEOpenFile(path.c_str(), 0, kPasswords, 2, refuse, &handle) != 0) return 0;
  FileInfo fileInfo{};
  WAVEFORMATEX wave{};
  int bufferBytes = 0, codec = 0, variant = 0;
  FENU_FEGetFileInfo(handle, &fileInfo);
  FENU_FEGetWaveFormat(handle, &wave, &bufferBytes, &codec, &variant);
  FENU_FEGetIOName(handle, &names);
  FENU_FEGetTerminalInfo(handle, &terminal);

  Read(handle, 20000);
  const uint64_t target = fileInfo.firstTimeStamp + seekMs * 1000;
  FENU_FESeekIFrame(handle, target);
  Read(handle, 2);
  FENU_FESeekIFrameAndGetPts(handle, target);
  Step(FENU_FEBackwardIFrame, handle, static_cast<int>(steps & 3));
  Step(FENU_FEForwardIFrame, handle, static_cast<int>(steps >> 2 & 3));
  FENU_FESeekBegin(handle);
  Read(handle, 1);
  FENU_FECloseFile(handle);
  return 0;
}
