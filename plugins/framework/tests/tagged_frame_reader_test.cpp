// The shared tagged-frame scanner over frames placed where its buffers end.
#include "plugins/framework/tagged_frame_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/paths.h"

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

void PutHead(std::vector<uint8_t>& bytes, size_t at, const char* tag, uint32_t length) {
  std::memcpy(bytes.data() + at, tag, 4);
  std::memcpy(bytes.data() + at + 4, &length, 4);
}

void PutFrame(std::vector<uint8_t>& bytes, size_t at, const char* tag, uint32_t length) {
  PutHead(bytes, at, tag, length);
  for (uint32_t i = 0; i < length; ++i) bytes[at + 8 + i] = static_cast<uint8_t>(i + 1);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Appends a frame; returns its offset.
size_t AppendFrame(std::vector<uint8_t>& bytes, const char* tag, uint32_t length) {
  const size_t at = bytes.size();
  bytes.resize(at + 8 + length);
  PutFrame(bytes, at, tag, length);
  return at;
}

// The lines of the test program's log that name text.
size_t LogLinesNaming(const std::string& text) {
  size_t lines = 0;
  std::error_code ignored;
  for (const auto& file :
       std::filesystem::directory_iterator(platform::DataFolder() + "/tarnview/Log", ignored)) {
    std::ifstream in(file.path());
    for (std::string line; std::getline(in, line);) lines += line.find(text) != std::string::npos;
  }
  return lines;
}

// Garbage (no tag anywhere) with one key frame whose tag starts at offset;
// the scanner reads the file 512,000 bytes at a time.
TEST(TaggedFrameReader, FindsATagAcrossTheReadBufferBoundary) {
  constexpr size_t kBuffer = kInitialFrameBufferBytes;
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

// Frames longer than the initial buffer, up to the bound, come back whole by
// every way of reading, and the frames behind them too.
TEST(TaggedFrameReader, ReadsFramesOfAnyLengthUpToTheBound) {
  const TestLayout layout;
  const std::string path = std::string(getenv("HOME")) + "/long.bin";
  for (uint32_t length : {kInitialFrameBufferBytes - 8, kInitialFrameBufferBytes - 7,
                          uint32_t{2000000}, kMaxFrameBytes - 8}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> bytes;
    AppendFrame(bytes, "KEYF", length);
    AppendFrame(bytes, "VIDF", 100);
    const size_t second = AppendFrame(bytes, "KEYF", length);
    WriteFile(path, bytes);

    CTaggedFrameReader reader(layout);
    ASSERT_TRUE(reader.Open(path));
    TaggedFrame frame{};
    for (uint64_t offset : {size_t{0}, second - 108, second}) {
      ASSERT_TRUE(reader.Next(frame));
      EXPECT_EQ(frame.fileOffset, offset);
      EXPECT_EQ(frame.payload[frame.payloadLength - 1], static_cast<uint8_t>(frame.payloadLength));
    }
    EXPECT_EQ(frame.payloadLength, length);
    EXPECT_FALSE(reader.Next(frame));
    EXPECT_EQ(reader.FindKeyForward(second - 108), second);
    ASSERT_TRUE(reader.ReadFrameAt(second, frame));
    ASSERT_EQ(frame.payloadLength, length);
    EXPECT_TRUE(std::equal(frame.payload, frame.payload + length, bytes.begin() + second + 8));
  }
}

// A real frame announced longer than the bound (it fits the file and the
// next frame follows it) ends the reading; the log says so once for each
// opening of the recording.
TEST(TaggedFrameReader, AFrameLongerThanTheBoundEndsTheReadingAndIsLoggedOnce) {
  const TestLayout layout;
  const std::string path = std::string(getenv("HOME")) + "/too-long.bin";
  std::vector<uint8_t> bytes;
  AppendFrame(bytes, "VIDF", 100);
  AppendFrame(bytes, "KEYF", kMaxFrameBytes - 8 + 1);
  AppendFrame(bytes, "VIDF", 100);
  WriteFile(path, bytes);

  CTaggedFrameReader reader(layout);
  for (size_t opening = 1; opening <= 2; ++opening) {
    ASSERT_TRUE(reader.Open(path));
    TaggedFrame frame{};
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(frame.kind, TaggedKind::kVideo);
    EXPECT_FALSE(reader.Next(frame));
    EXPECT_FALSE(reader.Next(frame));
    EXPECT_FALSE(reader.ReadFrameAt(108, frame));
    EXPECT_EQ(LogLinesNaming(path), opening);
  }
}

// Garbage beside a big frame holds tags whose lengths fit the file but are
// not followed by a frame: they are chance matches, and the big frame and
// the one behind it are read.
TEST(TaggedFrameReader, ResynchronisesOverGarbageBesideABigFrame) {
  const TestLayout layout;
  const std::string path = std::string(getenv("HOME")) + "/garbage.bin";
  std::vector<uint8_t> bytes(5000, 0xAB);
  PutHead(bytes, 1000, "KEYF", 1000000);
  PutHead(bytes, 3000, "VIDF", 600000);
  const size_t big = AppendFrame(bytes, "KEYF", 2000000);
  const size_t small = AppendFrame(bytes, "VIDF", 100);
  WriteFile(path, bytes);

  CTaggedFrameReader reader(layout);
  ASSERT_TRUE(reader.Open(path));
  TaggedFrame frame{};
  ASSERT_TRUE(reader.Next(frame));
  EXPECT_EQ(frame.fileOffset, big);
  EXPECT_EQ(frame.payloadLength, 2000000u);
  ASSERT_TRUE(reader.Next(frame));
  EXPECT_EQ(frame.fileOffset, small);
  EXPECT_FALSE(reader.Next(frame));
  EXPECT_EQ(reader.FindKeyForward(0), big);
  EXPECT_EQ(LogLinesNaming(path), 0u);
}

}  // namespace
