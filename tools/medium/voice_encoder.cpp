/*
 * Makes blocks of coded sound from a computed tone. After Open has chosen the codec and channel,
 * AppendBlock calls EncodeMore until pending_ holds the codes of one block, writes the header and
 * payload, and drops the codes it used. Because pending_ keeps what is left over, the encoder's
 * frame length need not match the block length. For ADPCM the object also follows the decoder's
 * state from block to block, so the blocks form one continuous recording in the order they are
 * made.
 */
#include "tools/medium/voice_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Quantizer steps of IMA ADPCM, growing by roughly a tenth from entry to entry. The index must
// stay within 0 to 88.
constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Change of the step index for each 4-bit code: small differences shrink the step, large ones
// widen it. Bit 3 is only the sign, so the second half repeats the first.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Payload bytes of codes (without the ADPCM state word) per block.
size_t CodeBytes(VoiceCodec codec) {
  switch (codec) {
    case VoiceCodec::kAdpcm:
      return kVoiceSamplesPerBlock / 2;
    case VoiceCodec::kG726_40:
    case VoiceCodec::kG726_40Media:
      return kVoiceSamplesPerBlock * 5 / 8;
    case VoiceCodec::kG726_16:
      return kVoiceSamplesPerBlock * 2 / 8;
  }
  return 0;
}

// One step of the IMA ADPCM decoder, to follow the state that the encoder's
// codes lead a decoder to.
void ExpandNibble(int nibble, int& predictor, int& index) {
  const int step = kStepTable[index];
  int diff = step >> 3;
  if (nibble & 4) diff += step;
  if (nibble & 2) diff += step >> 1;
  if (nibble & 1) diff += step >> 2;
  predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
  index = std::clamp(index + kIndexTable[nibble], 0, 88);
}

const char* EncoderName(VoiceCodec codec) {
  switch (codec) {
    case VoiceCodec::kAdpcm:
      return "adpcm_ima_ssi";
    case VoiceCodec::kG726_40Media:
      return "g726le";
    // The 40 and 16 kbit/s variants share this encoder; the bit rate set in Open tells them apart.
    default:
      return "g726";
  }
}

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return std::string(what) + ": " + text;
}

}  // namespace

size_t VoiceBlockSize(VoiceCodec codec) {
  // ADPCM adds 4 bytes for its state word: 4 + 80 + 4 = 88.
  return 4 + CodeBytes(codec) + (codec == VoiceCodec::kAdpcm ? 4 : 0);
}

double VoiceToneHz(int channel) { return 400.0 + 100.0 * channel; }

// Depends on n alone, so a test can compute any sample again. Samples 0 to 3999 of each second
// sound and the other 4000 are silent. The frequencies are multiples of 100 Hz, so the sounding
// half holds whole cycles (200 for channel 0) and the tone stops at a zero crossing, without a
// jump.
int16_t VoiceToneSample(int channel, int64_t n) {
  constexpr double kPi = 3.14159265358979323846;
  if (n % kVoiceSampleRate >= kVoiceSampleRate / 2) return 0;
  return static_cast<int16_t>(
      std::lround(8000 * std::sin(2 * kPi * VoiceToneHz(channel) * n / kVoiceSampleRate)));
}

CVoiceEncoder::CVoiceEncoder() = default;

CVoiceEncoder::~CVoiceEncoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

bool CVoiceEncoder::Open(VoiceCodec codec, int channel, std::string* error) {
  codec_ = codec;
  channel_ = channel;
  // ADPCM codes come from the headerless IMA stream encoder; the block's
  // state word is added here.
  const AVCodec* encoder = avcodec_find_encoder_by_name(EncoderName(codec));
  if (!encoder) {
    *error = "libavcodec lacks the voice encoder";
    return false;
  }
  context_ = avcodec_alloc_context3(encoder);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!context_ || !frame_ || !packet_) {
    *error = "out of memory";
    return false;
  }
  context_->sample_rate = kVoiceSampleRate;
  context_->sample_fmt = AV_SAMPLE_FMT_S16;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&context_->ch_layout, &mono);
  // The rate sets the G.726 code width: 40000 / 8000 = 5 bits a sample, 16000 / 8000 = 2.
  if (codec != VoiceCodec::kAdpcm)
    context_->bit_rate = codec == VoiceCodec::kG726_16 ? 16000 : 40000;
  if (const int rc = avcodec_open2(context_, encoder, nullptr); rc < 0) {
    *error = AvError("opening the voice encoder", rc);
    return false;
  }
  frame_->format = AV_SAMPLE_FMT_S16;
  // frame_size is filled in by avcodec_open2, so the frame can only be sized after the encoder is
  // open.
  frame_->nb_samples = context_->frame_size;
  av_channel_layout_copy(&frame_->ch_layout, &mono);
  if (const int rc = av_frame_get_buffer(frame_, 0); rc < 0) {
    *error = AvError("allocating sound", rc);
    return false;
  }
  return true;
}

// Encodes one more frame of the tone, continuing at nextSample_ so that frames join without a gap.
// A call may yield no packet yet; that is no error, as AppendBlock keeps calling until it has
// enough.
bool CVoiceEncoder::EncodeMore(std::string* error) {
  if (const int rc = av_frame_make_writable(frame_); rc < 0) {
    *error = AvError("sound buffer", rc);
    return false;
  }
  auto* samples = reinterpret_cast<int16_t*>(frame_->data[0]);
  for (int i = 0; i < frame_->nb_samples; ++i)
    samples[i] = VoiceToneSample(channel_, nextSample_ + i);
  frame_->pts = nextSample_;
  nextSample_ += frame_->nb_samples;
  if (const int rc = avcodec_send_frame(context_, frame_); rc < 0) {
    *error = AvError("encoding sound", rc);
    return false;
  }
  while (avcodec_receive_packet(context_, packet_) == 0) {
    pending_.insert(pending_.end(), packet_->data, packet_->data + packet_->size);
    av_packet_unref(packet_);
  }
  return true;
}

// The stream encoder puts the first sample of a pair in the high nibble; the
// blocks carry it in the low nibble, after the decoder state at the block's
// start.
void CVoiceEncoder::AppendAdpcmPayload(std::vector<uint8_t>& out) {
  const int16_t predictor = static_cast<int16_t>(predictor_);
  uint8_t state[4];
  std::memcpy(state, &predictor, 2);
  state[2] = static_cast<uint8_t>(stepIndex_);
  state[3] = 0;
  out.insert(out.end(), state, state + 4);
  for (size_t i = 0; i < CodeBytes(codec_); ++i) {
    const uint8_t first = pending_[i] >> 4;
    const uint8_t second = pending_[i] & 0x0F;
    ExpandNibble(first, predictor_, stepIndex_);
    ExpandNibble(second, predictor_, stepIndex_);
    // A stream byte 0x12 holds code 1, then code 2, and becomes 0x21.
    out.push_back(static_cast<uint8_t>(first | (second << 4)));
  }
}

bool CVoiceEncoder::AppendBlock(std::vector<uint8_t>& out, std::string* error) {
  const size_t codeBytes = CodeBytes(codec_);
  while (pending_.size() < codeBytes) {
    // Nothing has been written yet, so a failure leaves out as it was.
    if (!EncodeMore(error)) return false;
  }
  const size_t payload = VoiceBlockSize(codec_) - 4;
  // The payloads are even, 84, 100 or 40 bytes, so the word counts 42, 50 and 20 are exact and fit
  // in the byte.
  const uint8_t header[4] = {0x00, 0x01, static_cast<uint8_t>(payload / 2), 0x00};
  out.insert(out.end(), header, header + 4);
  if (codec_ == VoiceCodec::kAdpcm) {
    AppendAdpcmPayload(out);
  } else {
    out.insert(out.end(), pending_.begin(), pending_.begin() + codeBytes);
  }
  // Comes last because both branches read their codes from the front of pending_.
  pending_.erase(pending_.begin(), pending_.begin() + codeBytes);
  return true;
}
