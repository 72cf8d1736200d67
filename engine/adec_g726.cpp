/*
 * Runs G.726 blocks through the platform's voice decoder. Open turns kind and media flag into one
 * of four modes, and Decode continues on the state it reset.
 */
#include "engine/adec_g726.h"

int CADECG726::Open() {
  int mode;
  if (g726Kind_ == 1) {
    mode = media_ ? kVoiceModeG726_40Media : kVoiceModeG726_40;
  } else if (g726Kind_ == 2) {
    mode = media_ ? kVoiceModeG726_16Media : kVoiceModeG726_16;
  } else {
    return 0;
  }
  return HI_VOICE_DecReset(state_, mode) == kVoiceOk ? 1 : 0;
}

int CADECG726::Decode(const uint8_t* block, int16_t* output, int* samples) {
  return HI_VOICE_DecodeFrame(state_, block, output, samples) == kVoiceOk ? 1 : 0;
}
