// What a playback channel offers the decoders and the sound object it owns.
#pragma once

#include <cstdint>

class CChannelOwner {
 public:
  virtual ~CChannelOwner() = default;
  // The picture size became known or changed: the channel tells its window.
  virtual void PostInitDraw() = 0;
  // The sound object has no audio decoder yet: the channel chooses one from
  // this block (header included) and hands it over.
  virtual void ChooseAudioDecoder(const uint8_t* block, int length) = 0;
};
