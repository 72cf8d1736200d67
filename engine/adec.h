// Base of the audio decoders: voice blocks (header included) in, 16-bit mono
// PCM at 8 kHz out.
#pragma once

#include <cstdint>

#include "platform/core/win_types.h"

class CADEC {
 public:
  CADEC();
  virtual ~CADEC() = default;
  CADEC(const CADEC&) = delete;
  CADEC& operator=(const CADEC&) = delete;

  // 1 when the decoder is ready.
  virtual int Open() = 0;
  virtual int Close() = 0;
  // Decodes one block into output (room for OutputSize() bytes); samples
  // receives the 16-bit samples written. 1 on success.
  virtual int Decode(const uint8_t* block, int16_t* output, int* samples) = 0;
  // Bytes of one block and of its decoded sound.
  virtual int InputSize() const = 0;
  virtual int OutputSize() const = 0;

  const WAVEFORMATEX& OutputFormat() const { return format_; }

 protected:
  int g726Kind_ = 0;  // 1 or 2 for G.726, 0 for ADPCM

 private:
  WAVEFORMATEX format_;
};
