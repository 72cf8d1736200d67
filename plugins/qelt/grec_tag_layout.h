// Tags of ".grec" frames: a channel byte and three letters. Key and other
// video frames have 32-byte headers with the time stamp at +16, audio blocks
// 16-byte headers with it at +8, info frames 16-byte headers without one.
#pragma once

#include "plugins/framework/tagged_frame_reader.h"

class CGrecTagLayout : public CTagLayout {
 public:
  static constexpr size_t kVideoHeader = 32;
  static constexpr size_t kShortHeader = 16;

  size_t ScanBytes() const override { return 8; }
  std::optional<TaggedHead> ForwardTag(const uint8_t* p) const override;
  std::optional<TaggedKind> BackwardVideoTag(const uint8_t* p) const override;
  size_t VideoHeaderLength() const override { return kVideoHeader; }
};
