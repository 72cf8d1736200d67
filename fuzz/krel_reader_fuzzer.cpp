// The ".krel" reader: header, channel attributes, frames to the end and a
// key-frame seek on every channel the file names.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/frame_limits.h"
#include "platform/krel/krel_lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::TailReader tail(data, size);
  const uint64_t seekTime = tail.Take(4) * 1000;
  const std::string path = fuzz::WriteInput("input.krel", tail.Rest());
  unsigned long handle = 0;
  if (KREL_OpenFile(&handle, path.c_str(), 0) != KREL_OK) return 0;
  static std::vector<uint8_t> buffer(kInitialFrameBufferBytes);
  unsigned headerSize = static_cast<unsigned>(buffer.size());
  KREL_ReadHeader(handle, buffer.data(), &headerSize);
  std::vector<int> channels;
  for (int channel = 0; channel < 16; ++channel) {
    av_attr_s attributes{};
    if (KREL_Set_Video(handle, &attributes, channel) == KREL_OK) channels.push_back(channel);
  }
  int channel = 0, kind = 0;
  uint64_t time = 0, offset = 0;
  for (int n = 0; n < 10000; ++n) {
    unsigned length = static_cast<unsigned>(buffer.size());
    const int result =
        KREL_ReadFrame(handle, buffer.data(), &length, &channel, &kind, &time, &offset);
    // A longer frame stays the next one, as the plug-in reads it.
    if (result == KREL_TOO_LONG && length <= kMaxFrameBytes) {
      buffer.resize(length);
      continue;
    }
    if (result != KREL_OK) break;
  }
  for (int c : channels) {
    if (KREL_Seek_FirstIFrame(handle, c, seekTime) != KREL_OK) continue;
    unsigned length = static_cast<unsigned>(buffer.size());
    KREL_ReadFrame(handle, buffer.data(), &length, &channel, &kind, &time, &offset);
  }
  KREL_Seek_First(handle, 0);
  KREL_CloseFile(handle);
  return 0;
}
