/*
 * Recognises frame tags at a given byte: forward with header size and payload length, backward by
 * video kind only.
 */
#include "plugins/qelt/grec_tag_layout.h"

#include <cstring>

namespace {

bool Letters(const uint8_t* p, const char* letters) { return std::memcmp(p + 1, letters, 3) == 0; }

}  // namespace

std::optional<TaggedHead> CGrecTagLayout::ForwardTag(const uint8_t* p) const {
  // The mask drops bits 4 and 5, so channel bytes below 64 pass: '0' (0x30) becomes 0, 'A' (0x41)
  // stays 65.
  if ((p[0] & 0xCF) >= 32) return std::nullopt;
  uint32_t length;
  std::memcpy(&length, p + 4, sizeof(length));
  if (Letters(p, "0dc")) return TaggedHead{TaggedKind::kKeyVideo, kVideoHeader, length};
  if (Letters(p, "1dc")) return TaggedHead{TaggedKind::kVideo, kVideoHeader, length};
  if (Letters(p, "1wb")) return TaggedHead{TaggedKind::kAudio, kShortHeader, length};
  if (Letters(p, "9dc")) return TaggedHead{TaggedKind::kInfo, kShortHeader, length};
  return std::nullopt;
}

// Unlike ForwardTag, this ignores the channel byte and the length.
std::optional<TaggedKind> CGrecTagLayout::BackwardVideoTag(const uint8_t* p) const {
  if (Letters(p, "0dc")) return TaggedKind::kKeyVideo;
  if (Letters(p, "1dc")) return TaggedKind::kVideo;
  return std::nullopt;
}
