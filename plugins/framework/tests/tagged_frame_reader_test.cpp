// The shared tagged-frame scanner over frames placed where its buffers end.
#include "plugins/framework/tagged_frame_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Frames of "KEYF" or "VIDF", a 32-bit payload length, the payload.
class TestLayout : public CTagLayout {
 public:
  size_t ScanBytes() const override { return 8; }
  std::optional<TaggedHead> ForwardTag(const uint8_t* p) const override {
    const std::optional<TaggedKind> kind = BackwardVideoTag(p);
    if (!kind) return std::nullopt;
    uint32_t length;
    std::memcpy(&length, p + 4, 4);
    return TaggedHead{*kind, 8, length};
  }
  std::optional<TaggedKind> BackwardVideoTag(const uint8_t* p) const override {
    if (std::memcmp(p, "KEYF", 4) == 0) return TaggedKind::kKeyVideo;
    if (std::memcmp(p, "VIDF", 4) == 0) return TaggedKind::kVideo;
    return std::nullopt;
  }
  size_t VideoHeaderLength() const override { return 8; }
};

void PutFrame(std::vector<uint8_t>& bytes, size_t at, const char* tag, uint32_t length) {
  std::memcpy(bytes.data() + at, tag, 4);
  std::memcpy(bytes.data() + at + 4, &length, 4);
  for (uint32_t i = 0; i < length; ++i) bytes[at + 8 + i] = static_cast<uint8_t>(i + 1);
}

// Garbage (no tag anywhere) with one key frame whose tag starts at offset;
// the scanner reads the file 512,000 bytes at a time.
TEST(TaggedFrameReader, FindsATagAcrossTheReadBufferBoundary) {
  constexpr size_t kBuffer = CTaggedFrameReader::kBufferBytes;
  const TestLayout layout;
  const std::string path = std::string(getenv("HOME")) + "/tagged.bin";
  for (size_t offset : {kBuffer - 9, kBuffer - 8, kBuffer - 7, kBuffer - 4, kBuffer - 2,
                        kBuffer - 1, kBuffer, kBuffer + 1, size_t{32768 - 3}}) {
    SCOPED_TRACE(offset);
    std::vector<uint8_t> bytes(offset + 8 + 100 + 50, 0xAB);
    PutFrame(bytes, offset, "KEYF", 100);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    CTaggedFrameReader reader(layout);
    ASSERT_TRUE(reader.Open(path));
    reader.SetFrameArea(0, bytes.size());
    TaggedFrame frame{};
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(frame.fileOffset, offset);
    EXPECT_EQ(frame.kind, TaggedKind::kKeyVideo);
    ASSERT_EQ(frame.payloadLength, 100u);
    EXPECT_EQ(frame.payload[0], 1);
    EXPECT_EQ(frame.payload[99], 100);
    EXPECT_FALSE(reader.Next(frame));
    EXPECT_EQ(reader.FindKeyForward(0), offset);
    EXPECT_EQ(reader.FindVideoBackward(bytes.size(), false), offset);
  }
}

}  // namespace
