// G.726 voice blocks: kind 1 is 40 kbit/s (104-byte blocks), kind 2 is
// 16 kbit/s; the media flag selects the media packing of the codes.
#pragma once

#include "engine/adec.h"
#include "platform/hisi/hi_voice.h"

class CADECG726 : public CADEC {
 public:
  CADECG726(int kind, int media) : media_(media) { g726Kind_ = kind; }
  ~CADECG726() override { HI_VOICE_DecRelease(state_); }

  // 0 for a kind other than 1 or 2.
  int Open() override;
  int Close() override { return 0; }
  int Decode(const uint8_t* block, int16_t* output, int* samples) override;
  int InputSize() const override { return 104; }
  int OutputSize() const override { return 1600; }
  int Kind() const { return g726Kind_; }
  int Media() const { return media_; }

 private:
  alignas(8) uint8_t state_[kVoiceG726StateSize] = {};
  int media_;
};
