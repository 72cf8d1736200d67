// Which audio decoder a channel's sound needs: from the codec the plug-in
// reports, and where that leaves it open, from the size of the first block.
#pragma once

#include <memory>

#include "engine/adec.h"

// At open: codec 1 is ADPCM; codec 2 with a variant is G.726 of that kind.
// Null when the codec leaves the choice to the first block. The decoder
// comes back opened; null also when it cannot be opened.
std::unique_ptr<CADEC> ChooseAudioDecoderAtOpen(int codec, int variant);

// At the first block, of blockSize bytes (4 + 2 x its third header byte).
// Null when the codec has no decoder: the channel stays silent.
std::unique_ptr<CADEC> ChooseAudioDecoderForBlock(int codec, int blockSize);

// Size of a voice block as its header announces it: the third byte is a
// signed count of 16-bit words, so a negative count gives less than 4.
inline int AnnouncedVoiceBlockSize(const uint8_t* block) {
  return 4 + 2 * static_cast<int8_t>(block[2]);
}
