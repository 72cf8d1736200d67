/*
 * Sets the one output format its decoders share: 8000 samples of 2 bytes make 16000 bytes a
 * second.
 */
#include "engine/adec.h"

CADEC::CADEC() {
  format_.wFormatTag = 1;  // PCM
  format_.nChannels = 1;
  format_.nSamplesPerSec = 8000;
  format_.nAvgBytesPerSec = 16000;
  format_.nBlockAlign = 2;
  format_.wBitsPerSample = 16;
  format_.cbSize = 0;
}
