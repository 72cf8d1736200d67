// The voice blocks decode with the stock IMA ADPCM and G.726 decoders, as the
// engine's voice decoder does, back to the channel's tone.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstring>

#include "tools/medium/voice_encoder.h"

namespace {

// Wraps one libavcodec decoder, found by name, and owns its context, frame and packet until
// destruction. The context keeps its adaptive state between Decode calls, so the tests choose by
// the object's lifetime whether blocks are decoded alone or as one stream.
class Decoder {
 public:
  Decoder(const char* name, int bitsPerSample, int blockAlign) {
    const AVCodec* codec = avcodec_find_decoder_by_name(name);
    context_ = avcodec_alloc_context3(codec);
    context_->sample_rate = kVoiceSampleRate;
    const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&context_->ch_layout, &mono);
    // The G.726 decoders take their code width from this field (5 or 2 bits here). The ADPCM
    // decoder works out from block_align how many samples a packet holds.
    context_->bits_per_coded_sample = bitsPerSample;
    context_->block_align = blockAlign;
    EXPECT_EQ(avcodec_open2(context_, codec, nullptr), 0);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
  }
  ~Decoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&context_);
  }
  std::vector<int16_t> Decode(const uint8_t* data, size_t size) {
    std::vector<int16_t> samples;
    // The bytes are copied into a packet of libavcodec's own because decoders may read a little
    // past the end of the data, and av_new_packet adds the padding for that.
    av_new_packet(packet_, static_cast<int>(size));
    std::memcpy(packet_->data, data, size);
    EXPECT_EQ(avcodec_send_packet(context_, packet_), 0);
    av_packet_unref(packet_);
    // One packet may give several frames or none, so frames are taken until the decoder asks for
    // more input.
    while (avcodec_receive_frame(context_, frame_) == 0) {
      const bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame_->format));
      EXPECT_TRUE(frame_->format == AV_SAMPLE_FMT_S16 || planar);
      // With one channel the planar and interleaved 16-bit layouts are the same, so plane 0 holds
      // the whole sound.
      const auto* s = reinterpret_cast<const int16_t*>(frame_->data[0]);
      samples.insert(samples.end(), s, s + frame_->nb_samples);
    }
    return samples;
  }

 private:
  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
};

// Measures the decoded sound against the same tone computed afresh, not against stored samples.
// The first delay samples are skipped and the rest compared from tone sample 0. Signal power 100
// times the noise gives 20 dB; the floor of 1.0 keeps an exact match from dividing by zero.
double SignalToNoiseDb(const std::vector<int16_t>& decoded, int channel, size_t delay) {
  double signal = 0, noise = 0;
  for (size_t i = delay; i < decoded.size(); ++i) {
    const double want = VoiceToneSample(channel, static_cast<int64_t>(i - delay));
    signal += want * want;
    noise += (decoded[i] - want) * (decoded[i] - want);
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST(VoiceEncoder, BlockHeaderAnnouncesThePayloadInWords) {
  for (VoiceCodec codec : {VoiceCodec::kAdpcm, VoiceCodec::kG726_40, VoiceCodec::kG726_16,
                           VoiceCodec::kG726_40Media}) {
    CVoiceEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Open(codec, 0, &error)) << error;
    std::vector<uint8_t> block;
    ASSERT_TRUE(encoder.AppendBlock(block, &error)) << error;
    ASSERT_EQ(block.size(), VoiceBlockSize(codec));
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[1], 1);
    // For ADPCM the payload is 84 bytes, so byte 2 is 42 and 4 + 2 * 42 = 88.
    EXPECT_EQ(4u + 2u * block[2], block.size());
  }
  EXPECT_EQ(VoiceBlockSize(VoiceCodec::kAdpcm), 88u);
  EXPECT_EQ(VoiceBlockSize(VoiceCodec::kG726_40), 104u);
  EXPECT_EQ(VoiceBlockSize(VoiceCodec::kG726_16), 44u);
}

// Each ADPCM block stands alone: its state word lets a decoder start at any
// block, and the first decoded sample (the state) belongs to the block before.
// The stock decoder rounds its steps a little differently from the IMA
// reference step the codes were made with, so the states agree to a few units.
TEST(VoiceEncoder, AdpcmBlocksDecodeOneByOne) {
  CVoiceEncoder encoder;
  std::string error;
  ASSERT_TRUE(encoder.Open(VoiceCodec::kAdpcm, 1, &error)) << error;
  std::vector<int16_t> pcm;
  int16_t lastSample = 0;
  // 100 blocks are 16000 samples, two seconds, so the tone goes on and off twice.
  for (int i = 0; i < 100; ++i) {
    std::vector<uint8_t> block;
    ASSERT_TRUE(encoder.AppendBlock(block, &error)) << error;
    int16_t state;
    std::memcpy(&state, block.data() + 4, 2);
    EXPECT_NEAR(state, lastSample, 16) << "block " << i;
    // A fresh decoder for each block shows that nothing but the state word is needed. Its 84 bytes
    // are 4 of state and 80 of codes, which gives 1 + 160 samples.
    Decoder decoder("adpcm_ima_wav", 4, static_cast<int>(block.size() - 4));
    const std::vector<int16_t> samples = decoder.Decode(block.data() + 4, block.size() - 4);
    ASSERT_EQ(samples.size(), static_cast<size_t>(kVoiceSamplesPerBlock + 1));
    // Keeping the state sample would move the sound one sample further from the reference tone
    // with each block.
    pcm.insert(pcm.end(), samples.begin() + 1, samples.end());
    lastSample = samples.back();
  }
  EXPECT_GT(SignalToNoiseDb(pcm, 1, 0), 20.0);
}

TEST(VoiceEncoder, G726BlocksDecodeAsAStream) {
  const struct {
    VoiceCodec codec;
    int bits;
    const char* decoder;
  } cases[] = {{VoiceCodec::kG726_40, 5, "g726"},
               {VoiceCodec::kG726_16, 2, "g726"},
               {VoiceCodec::kG726_40Media, 5, "g726le"}};
  for (auto [codec, bits, name] : cases) {
    SCOPED_TRACE(name);
    CVoiceEncoder encoder;
    std::string error;
    ASSERT_TRUE(encoder.Open(codec, 2, &error)) << error;
    // One decoder serves all the blocks: G.726 adapts as it goes and these blocks carry no state
    // to restart from.
    Decoder decoder(name, bits, 0);
    std::vector<int16_t> pcm;
    for (int i = 0; i < 100; ++i) {
      std::vector<uint8_t> block;
      ASSERT_TRUE(encoder.AppendBlock(block, &error)) << error;
      const std::vector<int16_t> samples = decoder.Decode(block.data() + 4, block.size() - 4);
      EXPECT_EQ(samples.size(), static_cast<size_t>(kVoiceSamplesPerBlock));
      pcm.insert(pcm.end(), samples.begin(), samples.end());
    }
    // Codes of 2 bits follow the tone far more coarsely than codes of 5 bits, hence the lower
    // limit.
    EXPECT_GT(SignalToNoiseDb(pcm, 2, 0), bits == 5 ? 15.0 : 3.0) << bits;
  }
}

}  // namespace
