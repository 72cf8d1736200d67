// IMA ADPCM voice blocks: 88 bytes give 160 samples.
#pragma once

#include "engine/adec.h"
#include "platform/hisi/hi_voice.h"

// Holds the state of one ADPCM stream inside the object and releases it on destruction, so Close
// has nothing to do.
class CADECAdpcm : public CADEC {
 public:
  ~CADECAdpcm() override { HI_VOICE_DecRelease(state_); }

  int Open() override;
  int Close() override { return 0; }
  int Decode(const uint8_t* block, int16_t* output, int* samples) override;
  int InputSize() const override { return 88; }
  // More room than a block needs: 160 samples take 320 bytes.
  int OutputSize() const override { return 1600; }

 private:
  alignas(8) uint8_t state_[kVoiceAdpcmStateSize] = {};
};
