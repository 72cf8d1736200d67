#include "platform/hisi/hi_voice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>

namespace {

constexpr uint32_t kLiveTag = 0x56434f56;  // marks a state that holds a decoder
constexpr int kHeaderBytes = 4;
constexpr int kSampleRate = 8000;

// What a state holds; fits the smallest state (16 bytes).
struct VoiceState {
  uint32_t tag;
  int32_t mode;
  AVCodecContext* context;
};
static_assert(sizeof(VoiceState) <= kVoiceAdpcmStateSize);

struct Codec {
  const char* name;
  int bitsPerSample;
};

bool CodecOfMode(int mode, Codec& out) {
  switch (mode) {
    case kVoiceModeAdpcm:
      out = {"adpcm_ima_wav", 4};
      return true;
    case kVoiceModeG726_16:
      out = {"g726", 2};
      return true;
    case kVoiceModeG726_40:
      out = {"g726", 5};
      return true;
    case kVoiceModeG726_16Media:
      out = {"g726le", 2};
      return true;
    case kVoiceModeG726_40Media:
      out = {"g726le", 5};
      return true;
    default:
      return false;
  }
}

AVCodecContext* OpenDecoder(const Codec& codec) {
  const AVCodec* decoder = avcodec_find_decoder_by_name(codec.name);
  if (!decoder) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(decoder);
  if (!context) return nullptr;
  context->sample_rate = kSampleRate;
  const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&context->ch_layout, &mono);
  context->bits_per_coded_sample = codec.bitsPerSample;
  // An ADPCM block stands alone; the largest payload a header can announce
  // makes one block per packet whatever its size.
  context->block_align = 2 * 127;
  if (avcodec_open2(context, decoder, nullptr) != 0) avcodec_free_context(&context);
  return context;
}

VoiceState* Live(void* state) {
  auto* s = static_cast<VoiceState*>(state);
  return s && s->tag == kLiveTag && s->context ? s : nullptr;
}

// Appends the samples of every frame the decoder gives; false when they
// would pass kVoiceMaxSamples or the decoder fails.
bool ReceiveSamples(AVCodecContext* context, int16_t* output, int& count, int skipFirst) {
  AVFrame* frame = av_frame_alloc();
  if (!frame) return false;
  bool ok = true;
  // Every frame is taken, so that a refused block leaves nothing behind.
  while (avcodec_receive_frame(context, frame) == 0) {
    const int skip = count == 0 ? skipFirst : 0;
    const int n = frame->nb_samples - skip;
    if (!ok || n < 0 || count + n > kVoiceMaxSamples) {
      ok = false;
      continue;
    }
    std::memcpy(output + count, reinterpret_cast<const int16_t*>(frame->data[0]) + skip,
                static_cast<size_t>(n) * sizeof(int16_t));
    count += n;
  }
  av_frame_free(&frame);
  return ok;
}

}  // namespace

int HI_VOICE_DecReset(void* state, int mode) {
  if (!state) return kVoiceError;
  HI_VOICE_DecRelease(state);
  Codec codec;
  if (!CodecOfMode(mode, codec)) return kVoiceError;
  AVCodecContext* context = OpenDecoder(codec);
  if (!context) return kVoiceError;
  *static_cast<VoiceState*>(state) = VoiceState{kLiveTag, mode, context};
  return kVoiceOk;
}

int HI_VOICE_DecodeFrame(void* state, const uint8_t* block, int16_t* output, int* sampleCount) {
  if (sampleCount) *sampleCount = 0;
  VoiceState* s = Live(state);
  if (!s || !block || !output || !sampleCount) return kVoiceError;
  // The word count is signed: a negative one announces no block.
  const int payload = 2 * static_cast<int8_t>(block[2]);
  if (payload <= 0) return kVoiceError;
  AVPacket* packet = av_packet_alloc();
  if (!packet || av_new_packet(packet, payload) != 0) {
    av_packet_free(&packet);
    return kVoiceError;
  }
  std::memcpy(packet->data, block + kHeaderBytes, static_cast<size_t>(payload));
  const int rc = avcodec_send_packet(s->context, packet);
  av_packet_free(&packet);
  // The first sample of an ADPCM block is its state word: the last sample of
  // the block before, already played.
  int count = 0;
  const bool ok =
      rc == 0 && ReceiveSamples(s->context, output, count, s->mode == kVoiceModeAdpcm ? 1 : 0);
  if (!ok || count == 0) return kVoiceError;
  *sampleCount = count;
  return kVoiceOk;
}

void HI_VOICE_DecRelease(void* state) {
  if (VoiceState* s = Live(state)) {
    avcodec_free_context(&s->context);
    std::memset(s, 0, sizeof(VoiceState));
  }
}
