// Voice-frame decoder library as the engine calls it: one voice block in,
// 16-bit mono PCM at 8 kHz out. docs/formats/voice-blocks.md gives the block
// layout. This stand-in runs on libavcodec's IMA ADPCM and G.726 decoders.
#pragma once

#include <cstdint>

// Decoder modes of HI_VOICE_DecReset.
constexpr int kVoiceModeAdpcm = 3;          // IMA ADPCM, 4 bits a sample
constexpr int kVoiceModeG726_16 = 4;        // G.726 16 kbit/s
constexpr int kVoiceModeG726_40 = 7;        // G.726 40 kbit/s
constexpr int kVoiceModeG726_16Media = 36;  // the same with the media packing
constexpr int kVoiceModeG726_40Media = 39;

// Bytes of caller-owned, zeroed state each decoder kind needs.
constexpr int kVoiceAdpcmStateSize = 16;
constexpr int kVoiceG726StateSize = 128;

// Most samples one block may decode to; longer blocks are refused.
constexpr int kVoiceMaxSamples = 800;

// Results.
constexpr int kVoiceOk = 0;
constexpr int kVoiceError = -1;

// Makes state (zeroed, or used before by these calls) a fresh decoder for
// mode. kVoiceOk, or kVoiceError for an unknown mode or no memory.
int HI_VOICE_DecReset(void* state, int mode);

// Decodes one block (header included) into output (room for
// kVoiceMaxSamples samples); sampleCount receives the samples written, 0 on
// failure. The payload length comes from the block's header (its third
// byte, a signed count of 16-bit words).
int HI_VOICE_DecodeFrame(void* state, const uint8_t* block, int16_t* output, int* sampleCount);

// Frees what a reset state holds; the state reads as zeroed afterwards.
void HI_VOICE_DecRelease(void* state);
