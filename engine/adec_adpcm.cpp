/*
 * Runs ADPCM blocks through the platform's voice decoder; Open resets the state that Decode then
 * works on.
 */
#include "engine/adec_adpcm.h"

int CADECAdpcm::Open() { return HI_VOICE_DecReset(state_, kVoiceModeAdpcm) == kVoiceOk ? 1 : 0; }

int CADECAdpcm::Decode(const uint8_t* block, int16_t* output, int* samples) {
  return HI_VOICE_DecodeFrame(state_, block, output, samples) == kVoiceOk ? 1 : 0;
}
