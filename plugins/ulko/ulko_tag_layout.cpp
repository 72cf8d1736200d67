/*
 * Tells a frame by the first bytes of its header and reads its payload size there. Both methods
 * share one tag test that accepts any low nibble in the first byte.
 */
#include "plugins/ulko/ulko_tag_layout.h"

#include <cstring>

namespace {

// The tag without the channel's low nibble.
bool Matches(const uint8_t* p, const char* letters) {
  return (p[0] & 0xF0) == 0x30 && std::memcmp(p + 1, letters, 3) == 0;
}

}  // namespace

std::optional<TaggedHead> CUlkoTagLayout::ForwardTag(const uint8_t* p) const {
  // Bytes from 0x40 up leave early; 0x33 masks to 3 and goes on to the tag tests.
  if ((p[0] & 0xCF) >= 32) return std::nullopt;
  if (Matches(p, "0ip") || Matches(p, "1ip")) {
    uint32_t video;
    uint16_t info;
    std::memcpy(&video, p + 8, sizeof(video));
    std::memcpy(&info, p + 12, sizeof(info));
    // Widened before adding, so two large lengths cannot wrap at 32 bits.
    return TaggedHead{p[1] == '0' ? TaggedKind::kKeyVideo : TaggedKind::kVideo, kVideoHeader,
                      uint64_t{video} + info};
  }
  if (Matches(p, "3aa")) {
    uint16_t length;
    std::memcpy(&length, p + 4, sizeof(length));
    return TaggedHead{TaggedKind::kAudio, kAudioHeader, length};
  }
  return std::nullopt;
}

std::optional<TaggedKind> CUlkoTagLayout::BackwardVideoTag(const uint8_t* p) const {
  if (Matches(p, "0ip")) return TaggedKind::kKeyVideo;
  if (Matches(p, "1ip")) return TaggedKind::kVideo;
  return std::nullopt;
}
