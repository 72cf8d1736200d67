/*
 * Calls the exported functions directly, on recordings written into folders under HOME, and checks
 * both the return code and what reaches the caller's memory. In these checks 0 means success and 1
 * failure. Outputs are often preset to a recognisable value, so a test can tell an untouched
 * output from an overwritten one. A handle goes from open through its queries or reads to close,
 * and a failed open must leave the caller's handle variable as it was. The watermark checks need
 * no handle and work on a buffer built here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "plugins/framework/fenu_exports.h"
#include "plugins/framework/tests/test_policy.h"

namespace fs = std::filesystem;

namespace {

// The three integers start at 7, so their sum stays 21 only if the failed wave format call wrote
// none of them (barring changes that cancel out).
TEST(Exports, NullHandleFailsAndTouchesNothing) {
  FrameRecord frame{}, info{};
  FileInfo fileInfo{};
  IONameBlock names{};
  TerminalInfo terminal{};
  WAVEFORMATEX format{};
  int a = 7, b = 7, c = 7;
  EXPECT_EQ(FENU_FECloseFile(nullptr), 1);
  EXPECT_EQ(FENU_FEGetWaveFormat(nullptr, &format, &a, &b, &c), 1);
  EXPECT_EQ(FENU_FEGetFileInfo(nullptr, &fileInfo), 1);
  EXPECT_EQ(FENU_FEGetIOName(nullptr, &names), 1);
  EXPECT_EQ(FENU_FEGetTerminalInfo(nullptr, &terminal), 1);
  EXPECT_EQ(FENU_FESeekBegin(nullptr), 1);
  EXPECT_EQ(FENU_FEReadFrame(nullptr, &frame, &info), 1);
  EXPECT_EQ(FENU_FESeekIFrame(nullptr, 5), 1);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(nullptr, 5), 1u);
  EXPECT_EQ(FENU_FEBackwardIFrame(nullptr, &frame, &info), 1);
  EXPECT_EQ(FENU_FEForwardIFrame(nullptr, &frame, &info), 1);
  EXPECT_EQ(a + b + c, 21);
  EXPECT_EQ(format.wFormatTag, 0);
}

TEST(Exports, OpenCopiesDescriptionsAndTellsWhetherTheyExist) {
  const fs::path folder = fs::path(getenv("HOME")) / "open";
  const fs::path plain = WriteRecording(folder, 0, "20130102", "100000", "duration=1500");
  const fs::path named = WriteRecording(folder, 1, "20130102", "100000", "duration=1500 names");

  FENU_HANDLE handle = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(plain.c_str(), 0, nullptr, 0, 1, &handle), 0);
  IONameBlock names;
  // Filling with 0x55 makes the count check below meaningful: a call that returned 1 without
  // writing would leave a nonzero count.
  std::memset(&names, 0x55, sizeof(names));
  EXPECT_EQ(FENU_FEGetIOName(handle, &names), 1);
  EXPECT_EQ(names.count, 0);  // filled with what the handle holds
  FileInfo info{};
  EXPECT_EQ(FENU_FEGetFileInfo(handle, &info), 0);
  EXPECT_EQ(info.durationMs, 1500u);
  EXPECT_EQ(info.framesPerSecond, 25);
  // The whole 20-byte record is written, its two padding bytes zero.
  WAVEFORMATEX format;
  // The 0xEE fill shows up in bytes 18 and 19 if the call writes only the 18 bytes of named
  // fields.
  std::memset(&format, 0xEE, sizeof(format));
  int bufferBytes = 0, codec = -1, variant = 0;
  EXPECT_EQ(FENU_FEGetWaveFormat(handle, &format, &bufferBytes, &codec, &variant), 0);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&format);
  EXPECT_EQ(bytes[18], 0);
  EXPECT_EQ(bytes[19], 0);
  EXPECT_EQ(format.nSamplesPerSec, 8000u);
  EXPECT_EQ(format.nBlockAlign, 2);
  EXPECT_EQ(bufferBytes, 1280);
  EXPECT_EQ(codec, 0);
  EXPECT_EQ(variant, 1);
  EXPECT_EQ(FENU_FECloseFile(handle), 0);

  ASSERT_EQ(FENU_FEOpenFile(named.c_str(), 1, nullptr, 0, 1, &handle), 0);
  EXPECT_EQ(FENU_FEGetIOName(handle, &names), 0);
  EXPECT_EQ(names.count, 1);
  EXPECT_EQ(FENU_FECloseFile(handle), 0);
}

// An exception inside a plug-in fails the call and goes no further: the
// engine calls plain functions.
TEST(Exports, WhatThrowsInsideFailsTheCall) {
  const fs::path folder = fs::path(getenv("HOME")) / "throwing";
  // A made-up value that is only compared and never passed to a call; it shows that the failed
  // open stored nothing.
  FENU_HANDLE handle = reinterpret_cast<FENU_HANDLE>(0x1234);
  EXPECT_EQ(FENU_FEOpenFile(WriteRecording(folder, 0, "20130102", "100000", "throws on open").c_str(),
                            0, nullptr, 0, 1, &handle),
            1);
  EXPECT_EQ(handle, reinterpret_cast<FENU_HANDLE>(0x1234));

  const fs::path reads = WriteRecording(folder, 1, "20130102", "100000", "throws on read");
  ASSERT_EQ(FENU_FEOpenFile(reads.c_str(), 1, nullptr, 0, 1, &handle), 0);
  FrameRecord frame{}, info{};
  EXPECT_EQ(FENU_FEReadFrame(handle, &frame, &info), 1);
  // The recording stays usable.
  EXPECT_EQ(FENU_FESeekBegin(handle), 0);
  EXPECT_EQ(FENU_FECloseFile(handle), 0);
}

TEST(Exports, OpenOfAnUnknownNameFailsAndLeavesTheHandle) {
  FENU_HANDLE handle = reinterpret_cast<FENU_HANDLE>(0x1234);
  EXPECT_EQ(FENU_FEOpenFile("/tmp/recording.xyz", 0, nullptr, 0, 1, &handle), 1);
  EXPECT_EQ(FENU_FEOpenFile("/nonexistent/CH0_20130102_100000.tst", 0, nullptr, 0, 1, &handle), 1);
  EXPECT_EQ(handle, reinterpret_cast<FENU_HANDLE>(0x1234));
  // The name alone decides here: the same stem passes with .tst and fails with .avi.
  EXPECT_EQ(FENU_CheckFileName("/x/CH0_20130102_100000.tst"), 0);
  EXPECT_EQ(FENU_CheckFileName("/x/CH0_20130102_100000.avi"), 1);
}

// Fills the frame with 0xAB and puts the stamp in its last four bytes: three tag bytes in the low
// part of the word plus the word's own offset, 96 for a length of 100. The length must be at least
// 4, or length - 4 wraps.
std::vector<uint8_t> StampedFrame(size_t length) {
  std::vector<uint8_t> frame(length, 0xAB);
  uint32_t word = 0;
  std::memcpy(&word, kWatermarkTag, 3);
  word += static_cast<uint32_t>(length - 4);
  std::memcpy(frame.data() + length - 4, &word, 4);
  return frame;
}

TEST(Exports, WatermarkIsTheTagPlusTheOffsetOfTheLastWord) {
  std::vector<uint8_t> frame = StampedFrame(100);
  EXPECT_EQ(FENU_CheckWaterMark(frame.data(), 100), 0);
  for (int i = 0; i < 3; ++i) {
    std::vector<uint8_t> changed = frame;
    // Flips one bit in each of bytes 96 to 98, the three that held the tag before the offset was
    // added.
    changed[96 + i] ^= 0x01;
    EXPECT_EQ(FENU_CheckWaterMark(changed.data(), 100), 1) << "byte " << i;
  }
  // The shortest frame that can be stamped: the word sits at offset 0, so it equals the bare tag.
  // With 3 bytes there is no room for a word.
  frame = StampedFrame(4);
  EXPECT_EQ(FENU_CheckWaterMark(frame.data(), 4), 0);
  EXPECT_EQ(FENU_CheckWaterMark(frame.data(), 3), 1);
}

}  // namespace
