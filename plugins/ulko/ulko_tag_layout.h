// Tags of ".h264" frames: '0' + channel, then "0ip" (key video), "1ip"
// (other video) or "3aa" (audio). Video headers are 24 bytes (+8 video
// length, +12 info block length, +16 time stamp), audio headers 8 (+4 length).
#pragma once

#include "plugins/framework/tagged_frame_reader.h"

class CUlkoTagLayout : public CTagLayout {
 public:
  static constexpr size_t kVideoHeader = 24;
  static constexpr size_t kAudioHeader = 8;

  size_t ScanBytes() const override { return 16; }
  std::optional<TaggedHead> ForwardTag(const uint8_t* p) const override;
  std::optional<TaggedKind> BackwardVideoTag(const uint8_t* p) const override;
  size_t VideoHeaderLength() const override { return kVideoHeader; }
};
