/*
 * Picks a decoder in up to two steps, by codec at open or by block size at the first block, and
 * hands out only decoders that opened.
 */
#include "engine/audio_decoder_choice.h"

#include "engine/adec_adpcm.h"
#include "engine/adec_g726.h"

namespace {

std::unique_ptr<CADEC> Opened(std::unique_ptr<CADEC> decoder) {
  // A decoder that fails to open is destroyed here. This also turns a codec 2 variant other than 1
  // or 2 into null.
  return decoder && decoder->Open() == 1 ? std::move(decoder) : nullptr;
}

}  // namespace

std::unique_ptr<CADEC> ChooseAudioDecoderAtOpen(int codec, int variant) {
  if (codec == 1) return Opened(std::make_unique<CADECAdpcm>());
  if (codec == 2 && variant != 0) return Opened(std::make_unique<CADECG726>(variant, 0));
  return nullptr;
}

std::unique_ptr<CADEC> ChooseAudioDecoderForBlock(int codec, int blockSize) {
  switch (codec) {
    case 0:
      if (blockSize == 88 || blockSize == 168) return Opened(std::make_unique<CADECAdpcm>());
      return Opened(std::make_unique<CADECG726>(1, 0));
    case 2:
      // A third header byte of 50 gives 4 + 2 x 50 = 104, hence kind 1; other sizes give kind 2.
      return Opened(std::make_unique<CADECG726>(blockSize == 104 ? 1 : 2, 0));
    case 3:
      return Opened(std::make_unique<CADECG726>(1, 1));
    default:
      return nullptr;
  }
}
