// The ASF reader: header, packets, frames to the end, a time seek and the
// backward key-frame step.
#include "fuzz/fuzz_support.h"
#include "platform/asf/asf_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TailReader tail(data, size);
  // The seek time comes from the last four bytes and the step count from the byte before them, so
  // changing this order would change what existing seeds mean.
  const uint64_t seekMs = tail.Take(4);
  const int backwardSteps = static_cast<int>(tail.Take(1) % 4);
  const std::string path = fuzz::WriteInput("input.264", tail.Rest());
  ASF_HANDLE reader = nullptr;
  if (ASF_CreateReader(&reader, path.c_str()) != 0) return 0;
  // Zeroing gives videoStream a defined value even if reading the info fails.
  AsfFileInfo info{};
  ASF_ReadFileInfo(reader, &info);
  AsfFrame frame{};
  // The cap bounds the time one input can take.
  for (int n = 0; n < 10000 && ASF_ReadFrame(reader, &frame) == 0; ++n) ASF_FreeFrame(&frame);
  for (int stream : {0, info.videoStream}) {
    if (ASF_SeekFrame(reader, stream, seekMs, 0) == 0 && ASF_ReadFrame(reader, &frame) == 0)
      ASF_FreeFrame(&frame);
  }
  for (int i = 0; i < backwardSteps && ASF_BackwardIFrame(reader, &frame) == 0; ++i)
    ASF_FreeFrame(&frame);
  ASF_DestroyReader(reader);
  return 0;
}
