// The voice decoder refuses what it cannot decode whole, and never writes
// past the most samples it promises.
#include "platform/hisi/hi_voice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct State {
  alignas(8) uint8_t bytes[kVoiceG726StateSize] = {};
  ~State() { HI_VOICE_DecRelease(bytes); }
};

std::vector<uint8_t> Block(int words, uint8_t fill) {
  std::vector<uint8_t> block(4 + 2 * words, fill);
  block[0] = 0;
  block[1] = 1;
  block[2] = static_cast<uint8_t>(words);
  block[3] = 0;
  return block;
}

TEST(HiVoice, ResetKnowsOnlyTheEnginesModes) {
  for (int mode : {kVoiceModeAdpcm, kVoiceModeG726_16, kVoiceModeG726_40, kVoiceModeG726_16Media,
                   kVoiceModeG726_40Media}) {
    State state;
    EXPECT_EQ(HI_VOICE_DecReset(state.bytes, mode), kVoiceOk) << mode;
    EXPECT_EQ(HI_VOICE_DecReset(state.bytes, mode), kVoiceOk) << "reset again " << mode;
  }
  State state;
  EXPECT_EQ(HI_VOICE_DecReset(state.bytes, 5), kVoiceError);
  int count = 7;
  int16_t out[kVoiceMaxSamples];
  const auto block = Block(42, 0x11);
  EXPECT_EQ(HI_VOICE_DecodeFrame(state.bytes, block.data(), out, &count), kVoiceError);
  EXPECT_EQ(count, 0);
}

TEST(HiVoice, RefusesEmptyAndOverlongBlocks) {
  State state;
  ASSERT_EQ(HI_VOICE_DecReset(state.bytes, kVoiceModeG726_16), kVoiceOk);
  int16_t out[kVoiceMaxSamples + 16];
  out[kVoiceMaxSamples] = 0x5A5A;
  int count = -1;
  // 127 words of 2-bit codes are 1016 samples: more than the output holds.
  auto block = Block(127, 0x5A);
  EXPECT_EQ(HI_VOICE_DecodeFrame(state.bytes, block.data(), out, &count), kVoiceError);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out[kVoiceMaxSamples], 0x5A5A);
  block = Block(0, 0);
  EXPECT_EQ(HI_VOICE_DecodeFrame(state.bytes, block.data(), out, &count), kVoiceError);
  block = Block(20, 0x5A);
  block[2] = 0xEC;  // -20 words
  EXPECT_EQ(HI_VOICE_DecodeFrame(state.bytes, block.data(), out, &count), kVoiceError);
  // The decoder still works after a refusal.
  block = Block(20, 0x5A);
  EXPECT_EQ(HI_VOICE_DecodeFrame(state.bytes, block.data(), out, &count), kVoiceOk);
  EXPECT_EQ(count, 160);
}

}  // namespace
