// Voice blocks from the sample-medium generator decode back to its tone, and
// each codec picks the decoder the recorders' sound needs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/adec_adpcm.h"
#include "engine/adec_g726.h"
#include "engine/audio_decoder_choice.h"
#include "tools/medium/tests/tone_analysis.h"
#include "tools/medium/voice_encoder.h"

namespace {

double Rms(const std::vector<int16_t>& pcm) {
  double sum = 0;
  for (int16_t x : pcm) sum += double(x) * x;
  return std::sqrt(sum / pcm.size());
}

TEST(AudioDecoders, GeneratorToneSurvivesEachCodec) {
  struct Case {
    VoiceCodec codec;
    int plugInCodec;  // as a plug-in reports it, leaving the choice to the block
  } cases[] = {{VoiceCodec::kAdpcm, 0}, {VoiceCodec::kG726_40, 2}, {VoiceCodec::kG726_16, 2}};
  for (const Case& c : cases) {
    const int channel = 2;  // a 600 Hz tone, on in the first half of each second
    CVoiceEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Open(c.codec, channel, &error)) << error;
    std::vector<int16_t> pcm;
    std::unique_ptr<CADEC> decoder;
    for (int i = 0; i < 25; ++i) {  // half a second of blocks
      std::vector<uint8_t> block;
      ASSERT_TRUE(encoder.AppendBlock(block, &error)) << error;
      if (!decoder)
        decoder = ChooseAudioDecoderForBlock(c.plugInCodec, AnnouncedVoiceBlockSize(block.data()));
      ASSERT_NE(decoder, nullptr);
      std::vector<int16_t> out(decoder->OutputSize() / 2);
      int samples = 0;
      ASSERT_EQ(decoder->Decode(block.data(), out.data(), &samples), 1);
      EXPECT_EQ(samples, 160);
      pcm.insert(pcm.end(), out.begin(), out.begin() + samples);
    }
    // Leave out the decoders' settling at the start.
    const std::vector<int16_t> steady(pcm.begin() + 400, pcm.end());
    EXPECT_NEAR(StrongestFrequency(steady), 600, 5) << static_cast<int>(c.codec);
    EXPECT_NEAR(Rms(steady), 8000 / std::sqrt(2.0), 8000 * 0.1) << static_cast<int>(c.codec);
  }
}

TEST(AudioDecoders, CodecAndBlockSizeChooseTheDecoder) {
  struct Case {
    int codec;
    int blockSize;
    int kind;  // -1 none, 0 ADPCM, else G.726 kind
    int media;
  } cases[] = {{0, 88, 0, 0}, {0, 168, 0, 0}, {0, 104, 1, 0}, {2, 104, 1, 0},
               {2, 44, 2, 0}, {3, 88, 1, 1},  {1, 88, -1, 0}, {4, 88, -1, 0}};
  for (const Case& c : cases) {
    std::unique_ptr<CADEC> decoder = ChooseAudioDecoderForBlock(c.codec, c.blockSize);
    if (c.kind < 0) {
      EXPECT_EQ(decoder, nullptr) << c.codec;
    } else if (c.kind == 0) {
      EXPECT_NE(dynamic_cast<CADECAdpcm*>(decoder.get()), nullptr) << c.codec << " " << c.blockSize;
    } else {
      auto* g726 = dynamic_cast<CADECG726*>(decoder.get());
      ASSERT_NE(g726, nullptr) << c.codec << " " << c.blockSize;
      EXPECT_EQ(g726->Kind(), c.kind) << c.codec << " " << c.blockSize;
      EXPECT_EQ(g726->Media(), c.media) << c.codec << " " << c.blockSize;
    }
  }
  EXPECT_NE(dynamic_cast<CADECAdpcm*>(ChooseAudioDecoderAtOpen(1, 0).get()), nullptr);
  EXPECT_NE(dynamic_cast<CADECG726*>(ChooseAudioDecoderAtOpen(2, 2).get()), nullptr);
  EXPECT_EQ(ChooseAudioDecoderAtOpen(2, 0), nullptr) << "left to the first block";
  EXPECT_EQ(ChooseAudioDecoderAtOpen(2, 3), nullptr) << "no G.726 kind 3";
  CADECG726 kind3(3, 0);
  EXPECT_EQ(kind3.Open(), 0);
}

}  // namespace
