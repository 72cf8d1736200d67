// The AVI reader: headers and index, frames to the end, a time seek and the
// forward key-frame step.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/avi/avi_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TailReader tail(data, size);
  // The four tail bytes are scaled by 1000, so a stored 11,000 asks for time 11,000,000.
  const uint64_t seekTime = tail.Take(4) * 1000;
  const int forwardSteps = static_cast<int>(tail.Take(1) % 4);
  const std::string path = fuzz::WriteInput("input.avi", tail.Rest());
  AVI_HANDLE file = AR_OpenFile(path.c_str());
  if (!file) return 0;
  // The buffer is static so that it is allocated once for the many inputs one process runs.
  static std::vector<uint8_t> buffer(kAviReadBufferSize);
  int kind = 0, key = 0;
  uint64_t time = 0, further = 0;
  AR_Get_Total_Time(file);
  AR_Seek_FirstIFrame(file);
  for (int n = 0; n < 10000; ++n) {
    if (AR_ReadFrame(file, buffer.data(), &kind, &key, &time, &further) <= 0) break;
  }
  uint64_t reached = 0;
  AR_Seek_IFrame(file, seekTime, &reached);
  for (int i = 0; i < forwardSteps; ++i)
    AR_ForwardIFrame(file, buffer.data(), &kind, &key, &time, &further);
  // This read is tried whether or not the seek and steps succeeded, so the reader must cope with
  // any position they leave.
  AR_ReadFrame(file, buffer.data(), &kind, &key, &time, &further);
  AR_CloseFile(file);
  return 0;
}
