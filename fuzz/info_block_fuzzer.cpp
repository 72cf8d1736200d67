// The decoders of the devices' raw info frames.
#include "fuzz/fuzz_support.h"
#include "plugins/framework/info_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> raw(data, size);
  InfoBlockBuffer out;
  DecodeFlagInfoFrame(raw, false, out);
  DecodeFlagInfoFrame(raw, true, out);
  DecodeOffsetInfoFrame(raw, out);
  GpsRecord gps{};
  // The offsets try the start, the middle and the very end, where no bytes are left; for empty
  // input all three are zero.
  for (size_t offset : {size_t{0}, size / 2, size}) DecodeDeviceGps(raw, offset, gps);
  return 0;
}
