/*
 * Exercises the KREL_* calls on files that the tests write themselves with CKrelWriter.
 * SampleFrames gives the expected frames, WriteSample stores them, and the Krel wrapper reads them
 * back in the same Written form, so whole recordings can be compared with one equality check.
 * Later tests damage such files byte by byte, using the layout of a 2048-byte file header followed
 * by frames with 24-byte headers. The files are created under HOME, which must be set and
 * writable.
 */
#include "platform/krel/krel_lib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/krel/krel_writer.h"

namespace fs = std::filesystem;

namespace {

// One frame, used both for what is written and for what is read back. The kind is a plain int
// because that is how KREL_ReadFrame returns it.
struct Written {
  int channel;
  int kind;
  uint64_t timeStamp;
  std::vector<uint8_t> data;
};

constexpr uint64_t kStart = 1367834400000000;  // 2013-05-06 10:00:00 UTC

std::string TestPath(const char* name) { return std::string(getenv("HOME")) + "/" + name; }

// Channels 0, 1 and 3 at 10 frames a second for two seconds, a key frame
// each second; channel 3 only sound; an info frame after each key frame.
std::vector<Written> SampleFrames() {
  // Each of the 20 steps adds two video frames and one sound frame, and steps 0 and 10 add an info
  // frame, 62 frames in all.
  std::vector<Written> frames;
  for (int i = 0; i < 20; ++i) {
    const uint64_t t = kStart + i * 100000;
    for (int channel : {0, 1}) {
      const int kind = i % 10 == 0 ? krel::kKindKeyVideo : krel::kKindVideo;
      // Length and fill byte depend on step and channel, so swapped or cut frames show up in a
      // comparison. Lengths run from 50 bytes (step 0, channel 0) to 184 (step 19, channel 1).
      frames.push_back(
          {channel, kind, t, std::vector<uint8_t>(50 + i * 7 + channel, static_cast<uint8_t>(i))});
      // Only channel 0 gets info frames. They carry the key frame's own stamp, which covers equal
      // stamps within a channel.
      if (kind == krel::kKindKeyVideo && channel == 0)
        frames.push_back({0, krel::kKindInfo, t, {8, 0, 4, 0, 'A'}});
    }
    frames.push_back({3, krel::kKindAudio, t, std::vector<uint8_t>(104, 0x33)});
  }
  return frames;
}

krel::FileDescription SampleDescription() {
  krel::FileDescription d;
  // Bits 0, 1 and 3, the channels that SampleFrames uses. Channel 2 stays out so that tests have a
  // valid number that is not recorded.
  d.channelMask = 0x0B;
  d.deviceText2 = "Unit 7";
  d.driver = "Demo Driver";
  d.deviceText5 = "Fleet A";
  d.watermark = true;
  d.inputs = {"Door", "Brake", "", "", "", "", "", "Panic"};
  return d;
}

// A failing ASSERT leaves only this helper, not the calling test. With `finish` false the writer's
// destructor closes the file, which then has neither an index nor a filled channel table.
void WriteSample(const std::string& path, const std::vector<Written>& frames, bool finish = true) {
  krel::CKrelWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Create(path, SampleDescription(), &error)) << error;
  for (const Written& f : frames) {
    ASSERT_TRUE(writer.WriteFrame(f.channel, static_cast<krel::FrameKind>(f.kind), f.timeStamp,
                                  f.data, &error))
        << error;
  }
  if (finish) {
    ASSERT_TRUE(writer.Finish(&error)) << error;
  }
}

// Owns one open handle and closes it at the end of the scope. Tests must look at `opened` before
// they use the handle.
class Krel {
 public:
  explicit Krel(const std::string& path) {
    opened = KREL_OpenFile(&handle, path.c_str(), 0) == KREL_OK;
  }
  ~Krel() {
    if (opened) KREL_CloseFile(handle);
  }
  // Reads every frame up to the end; at most limit reads.
  std::vector<Written> ReadAll(unsigned capacity = 1 << 20, size_t limit = 100000) {
    std::vector<Written> out;
    std::vector<uint8_t> buffer(capacity);
    for (size_t i = 0; i < limit; ++i) {
      // KREL_ReadFrame takes the capacity in `length` and returns the frame's size in it, so it is
      // set anew for each read.
      unsigned length = capacity;
      int channel = -1, kind = -1;
      uint64_t stamp = 0, offset = 0;
      const int result =
          KREL_ReadFrame(handle, buffer.data(), &length, &channel, &kind, &stamp, &offset);
      // Stops on the end of the file, on an error and on a frame longer than `capacity` alike. The
      // caller cannot tell these apart from the result.
      if (result != KREL_OK) break;
      EXPECT_LE(length, capacity);
      out.push_back(
          {channel, kind, stamp, std::vector<uint8_t>(buffer.begin(), buffer.begin() + length)});
    }
    return out;
  }
  // Reads one frame at a time, so the position ends up right behind the frame found. The sample's
  // 62 frames stay far below the limit of 1000, and channel -1 means that none was found.
  Written NextOf(int channel) {
    for (int i = 0; i < 1000; ++i) {
      const std::vector<Written> one = ReadAll(1 << 20, 1);
      if (one.empty()) break;
      if (one[0].channel == channel) return one[0];
    }
    return {-1, -1, 0, {}};
  }

  unsigned long handle = 0;
  bool opened = false;
};

bool operator==(const Written& a, const Written& b) {
  return a.channel == b.channel && a.kind == b.kind && a.timeStamp == b.timeStamp &&
         a.data == b.data;
}

TEST(KrelLib, ReadsBackHeaderChannelsAndFramesInFileOrder) {
  const std::string path = TestPath("round.krel");
  const std::vector<Written> frames = SampleFrames();
  WriteSample(path, frames);
  Krel file(path);
  ASSERT_TRUE(file.opened);

  std::vector<uint8_t> header(2048);
  unsigned size = 100;
  // A buffer smaller than the header is refused.
  EXPECT_EQ(KREL_ReadHeader(file.handle, header.data(), &size), KREL_ERROR);
  size = 2048;
  ASSERT_EQ(KREL_ReadHeader(file.handle, header.data(), &size), KREL_OK);
  EXPECT_STREQ(reinterpret_cast<char*>(&header[20]), "Unit 7");
  EXPECT_STREQ(reinterpret_cast<char*>(&header[60]), "Demo Driver");
  EXPECT_STREQ(reinterpret_cast<char*>(&header[80]), "Fleet A");
  EXPECT_EQ(header[100], 1);
  EXPECT_STREQ(reinterpret_cast<char*>(&header[180]), "Door");
  // The input names lie 60 bytes apart from byte 180 on, so input 7 begins at byte 600.
  EXPECT_STREQ(reinterpret_cast<char*>(&header[180 + 7 * 60]), "Panic");

  av_attr_s attr{};
  ASSERT_EQ(KREL_Set_Video(file.handle, &attr, 1), KREL_OK);
  EXPECT_EQ(attr.firstTimeStamp, kStart);
  // The last step starts 19 * 100000 after the first.
  EXPECT_EQ(attr.duration, 1900000u);
  // Channel 2 is a valid number but missing from the mask, while 8 and -1 lie outside the mask's
  // eight bits.
  EXPECT_EQ(KREL_Set_Video(file.handle, &attr, 2), KREL_ERROR);
  EXPECT_EQ(KREL_Set_Video(file.handle, &attr, 8), KREL_ERROR);
  EXPECT_EQ(KREL_Set_Video(file.handle, &attr, -1), KREL_ERROR);

  EXPECT_EQ(file.ReadAll(), frames);
  // Once the end is reached, further reads give nothing until a seek moves the position back.
  EXPECT_TRUE(file.ReadAll().empty());
  ASSERT_EQ(KREL_Seek_First(file.handle, 0), KREL_OK);
  EXPECT_EQ(file.ReadAll(), frames);
}

// Finished files seek by the index; unfinished ones and files with a broken
// index by walking the frames; both land on the same key frames.
TEST(KrelLib, SeeksToTheChannelsKeyFrameAtOrBeforeATime) {
  const std::vector<Written> frames = SampleFrames();
  const std::string finished = TestPath("seek.krel");
  const std::string unfinished = TestPath("seek-unfinished.krel");
  const std::string badIndex = TestPath("seek-bad-index.krel");
  WriteSample(finished, frames);
  WriteSample(unfinished, frames, false);
  fs::copy_file(finished, badIndex);
  {
    std::fstream f(badIndex, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(fs::file_size(badIndex)) - 24);  // last entry's offset
    // The first frame's header takes 24 bytes at 2048, so this offset points into its payload,
    // where no frame header starts. The entry changed is the one for channel 1's second key frame.
    const uint64_t wrong = 2048 + 24;
    f.write(reinterpret_cast<const char*>(&wrong), 8);
  }
  // Key frames lie at kStart and kStart + 1000000. The times fall on a key frame, just before the
  // second one, after the end of the recording and before its start.
  const struct {
    int channel;
    uint64_t time;
    uint64_t expected;
  } cases[] = {
      {0, kStart, kStart},
      {0, kStart + 999999, kStart},
      {0, kStart + 1000000, kStart + 1000000},
      {1, kStart + 5000000, kStart + 1000000},
      {1, 0, kStart},  // before every key frame: the first one
  };
  for (const std::string& path : {finished, unfinished, badIndex}) {
    Krel file(path);
    ASSERT_TRUE(file.opened) << path;
    for (const auto& c : cases) {
      ASSERT_EQ(KREL_Seek_FirstIFrame(file.handle, c.channel, c.time), KREL_OK) << path;
      // Frames of other channels may come first after a seek. What counts is that the channel's
      // own next frame is the expected key frame.
      const Written f = file.NextOf(c.channel);
      EXPECT_EQ(f.kind, krel::kKindKeyVideo) << path;
      EXPECT_EQ(f.timeStamp, c.expected) << path << " channel " << c.channel << " at " << c.time;
    }
    // Channel 3 has sound only; channel 5 does not exist: the position stays.
    ASSERT_EQ(KREL_Seek_FirstIFrame(file.handle, 0, kStart + 1000000), KREL_OK);
    EXPECT_EQ(KREL_Seek_FirstIFrame(file.handle, 3, kStart), KREL_ERROR);
    EXPECT_EQ(KREL_Seek_FirstIFrame(file.handle, 9, kStart), KREL_ERROR);
    // The two refused seeks must not have moved the position set by the successful one.
    EXPECT_EQ(file.NextOf(0).timeStamp, kStart + 1000000);
  }
  av_attr_s attr{};
  Krel file(unfinished);
  ASSERT_EQ(KREL_Set_Video(file.handle, &attr, 0), KREL_OK);
  EXPECT_EQ(attr.duration, 0u);  // the table is written when the file is finished
  EXPECT_EQ(file.ReadAll(), frames);
}

TEST(KrelLib, FrameLongerThanTheBufferStaysForALargerOne) {
  const std::string path = TestPath("long.krel");
  const std::vector<Written> frames = SampleFrames();
  WriteSample(path, frames);
  Krel file(path);
  // The first frame is filled with zeros, so an untouched 0xEE shows that nothing was copied.
  std::vector<uint8_t> buffer(60, 0xEE);
  unsigned length = 49;  // the first frame has 50 bytes
  int channel = -1, kind = -1;
  uint64_t stamp = 0, offset = 0;
  ASSERT_EQ(KREL_ReadFrame(file.handle, buffer.data(), &length, &channel, &kind, &stamp, &offset),
            KREL_TOO_LONG);
  // On KREL_TOO_LONG the length tells how large a buffer the frame needs.
  EXPECT_EQ(length, 50u);
  EXPECT_EQ(channel, 0);
  EXPECT_EQ(offset, 2048u);
  EXPECT_EQ(buffer[0], 0xEE);
  // Stops at the same first frame without passing it, so the next read with a large buffer still
  // returns all frames.
  EXPECT_EQ(file.ReadAll(49), std::vector<Written>{});
  EXPECT_EQ(file.ReadAll(), frames);
}

TEST(KrelLib, RefusesBadFilesAndBadFrames) {
  const std::string path = TestPath("bad.krel");
  std::ofstream(path) << "not a recording";
  unsigned long handle = 0;
  EXPECT_EQ(KREL_OpenFile(&handle, path.c_str(), 0), KREL_ERROR);
  EXPECT_EQ(KREL_OpenFile(&handle, TestPath("missing.krel").c_str(), 0), KREL_ERROR);
  EXPECT_EQ(KREL_OpenFile(&handle, getenv("HOME"), 0), KREL_ERROR);
  // None of the failed opens may store a handle.
  EXPECT_EQ(handle, 0u);

  krel::CKrelWriter writer;
  std::string error;
  krel::FileDescription d = SampleDescription();
  // At 23 bytes the text exceeds the 19 that fit.
  d.driver = "a driver name of twenty";
  EXPECT_FALSE(writer.Create(TestPath("w.krel"), d, &error));
  EXPECT_NE(error.find("driver"), std::string::npos);
  // The refused Create opened no file, so the same writer can be used again.
  ASSERT_TRUE(writer.Create(TestPath("w.krel"), SampleDescription(), &error)) << error;
  const uint8_t byte = 0;
  EXPECT_FALSE(writer.WriteFrame(2, krel::kKindVideo, kStart, {&byte, 1}, &error));
  EXPECT_FALSE(writer.WriteFrame(0, static_cast<krel::FrameKind>(4), kStart, {&byte, 1}, &error));
  EXPECT_TRUE(writer.WriteFrame(0, krel::kKindVideo, kStart, {&byte, 1}, &error));
  // The frame accepted just before set the channel's last stamp to kStart, so one unit less is
  // refused.
  EXPECT_FALSE(writer.WriteFrame(0, krel::kKindVideo, kStart - 1, {&byte, 1}, &error));
  EXPECT_NE(error.find("backwards"), std::string::npos);
  // Refused frames write nothing, so the file can still be finished.
  EXPECT_TRUE(writer.Finish(&error)) << error;
}

// Cut-off and damaged files either fail to open or read to an early end;
// ASan checks that nothing reads outside a buffer.
TEST(KrelLib, TruncatedAndDamagedFilesEndEarly) {
  const std::string good = TestPath("fuzz.krel");
  const std::vector<Written> frames = SampleFrames();
  WriteSample(good, frames);
  std::ifstream in(good, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  const std::string damaged = TestPath("damaged.krel");
  auto check = [&](const std::vector<char>& content) {
    std::ofstream(damaged, std::ios::binary | std::ios::trunc)
        .write(content.data(), content.size());
    Krel file(damaged);
    if (!file.opened) return;
    // Most frames exceed 64 bytes, so this read usually stops early. The seeks then move the
    // position, and the larger read goes on from there.
    EXPECT_LE(file.ReadAll(64).size(), frames.size());
    // Includes one channel number below the valid range and one above it.
    for (int channel = -1; channel <= 8; ++channel)
      KREL_Seek_FirstIFrame(file.handle, channel, kStart + 1500000);
    file.ReadAll(1 << 16);
  };
  // Starts with an empty file. Steps of 29 bytes make the cuts fall at changing places within
  // headers and payloads.
  for (size_t cut = 0; cut < bytes.size(); cut += 29) {
    check(std::vector<char>(bytes.begin(), bytes.begin() + cut));
  }
  // The fixed seed repeats the same damage in each run, so a failure can be reproduced.
  srand(5);
  for (int round = 0; round < 300; ++round) {
    std::vector<char> content = bytes;
    // The XOR value lies between 1 and 255, so each flip changes the byte it hits.
    for (int flips = 0; flips < 3; ++flips)
      content[rand() % content.size()] ^= static_cast<char>(1 + rand() % 255);
    check(content);
  }
  // Frames stop where a frame header is damaged.
  std::vector<char> content = bytes;
  // The first frame takes 24 bytes of header and 50 of payload, which puts the second one at byte
  // 2122.
  content[2048 + 24 + 50] = 'X';  // sync of the second frame
  // Also leaves the damaged file on disk for the read below.
  check(content);
  Krel file(damaged);
  EXPECT_EQ(file.ReadAll().size(), 1u);
}

}  // namespace
