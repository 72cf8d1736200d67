// Voice blocks as the recorders store their sound (8 kHz mono): a 4-byte
// block header whose third byte is the payload length in 16-bit words, then
// ADPCM or G.726 codes of 160 samples. docs/formats/voice-blocks.md gives the
// layouts. The sound is a tone per channel, on for half of every second.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

enum class VoiceCodec {
  kAdpcm,    // 88-byte blocks
  kG726_40,  // G.726 at 40 kbit/s, 104-byte blocks
  kG726_16,  // G.726 at 16 kbit/s, 44-byte blocks
  // G.726 at 40 kbit/s with the codes packed least significant bit first
  // (the media packing), 104-byte blocks.
  kG726_40Media,
};

constexpr int kVoiceSampleRate = 8000;
constexpr int kVoiceSamplesPerBlock = 160;

// Bytes of one whole block (header included).
size_t VoiceBlockSize(VoiceCodec codec);

// The frequency of the channel's tone.
double VoiceToneHz(int channel);
// The channel's tone: 16-bit sample n of the recording.
int16_t VoiceToneSample(int channel, int64_t n);

class CVoiceEncoder {
 public:
  CVoiceEncoder();
  ~CVoiceEncoder();
  CVoiceEncoder(const CVoiceEncoder&) = delete;
  CVoiceEncoder& operator=(const CVoiceEncoder&) = delete;

  bool Open(VoiceCodec codec, int channel, std::string* error);
  // Appends the next block of the channel's tone to out.
  bool AppendBlock(std::vector<uint8_t>& out, std::string* error);

 private:
  bool EncodeMore(std::string* error);
  void AppendAdpcmPayload(std::vector<uint8_t>& out);

  VoiceCodec codec_ = VoiceCodec::kAdpcm;
  int channel_ = 0;
  int64_t nextSample_ = 0;
  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  std::vector<uint8_t> pending_;  // codes not yet cut into blocks
  // ADPCM decoder state at the start of the next block.
  int predictor_ = 0;
  int stepIndex_ = 0;
};
