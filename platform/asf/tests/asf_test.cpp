/*
 * Checks the ASF reader on files that the writer has just made. Generated frames go in through the
 * C calls and are compared with what comes back, in order, after seeks and in backward steps; one
 * test uses CAsfReader directly for its packet counter. The last test feeds cut and scrambled
 * copies to the reader. Frame times come back 10000 ms later than they were written, and the
 * expected times include this.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/asf/asf_api.h"
#include "platform/asf/asf_reader.h"

namespace fs = std::filesystem;

namespace {

// A frame as given to the writer or as read back, so that both lists can be compared item by item.
struct Written {
  int stream;
  uint32_t timeMs;
  bool key;
  std::vector<uint8_t> data;
};

// The same size and seed give the same bytes, so a failure can be repeated. From four bytes on,
// the data begins with the start code 0, 0, 0, 1.
std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  std::mt19937 random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  if (size >= 4) bytes[0] = bytes[1] = bytes[2] = 0, bytes[3] = 1;
  return bytes;
}

// Six seconds at 25 frames a second, a key frame every second larger than
// two packets, 40-ms audio blocks and an info frame a second.
std::vector<Written> WriteSample(const fs::path& path, const std::vector<uint8_t>& userBlock) {
  ASF_HANDLE w = nullptr;
  EXPECT_EQ(ASF_CreateWriter(&w, path.c_str()), 0);
  int video = 0, audio = 0, info = 0;
  AsfVideoParams vp{352, 288, 0x34363248, 25, {}};
  AsfAudioParams ap{0x45, 1, 8000, 4, 88};
  EXPECT_EQ(ASF_SetVideoStreamParams(w, &video, &vp), 0);
  EXPECT_EQ(ASF_SetAudioStreamParams(w, &audio, &ap), 0);
  EXPECT_EQ(ASF_SetBinaryStreamParams(w, &info, 0, 0), 0);
  EXPECT_EQ(ASF_SetUserBlock(w, userBlock.data(), static_cast<uint32_t>(userBlock.size())), 0);
  EXPECT_EQ(ASF_BeginWriting(w), 0);
  std::vector<Written> frames;
  for (uint32_t n = 0; n < 150; ++n) {
    const uint32_t t = n * 40;
    const bool key = n % 25 == 0;
    // At 7000 bytes and more, a key frame needs at least three packets of 3200. Sizes grow with n
    // and the seeds of the three streams never meet, so a mixed-up frame shows in the comparison.
    // In all there are 150 video, 6 info and 150 audio frames.
    frames.push_back({video, t, key, Pattern(key ? 7000 + n : 300 + n, n)});
    if (key) frames.push_back({info, t, false, Pattern(60, 1000 + n)});
    frames.push_back({audio, t, false, Pattern(176, 2000 + n)});
  }
  for (const Written& f : frames) {
    EXPECT_EQ(ASF_WriteFrame(w, f.stream, f.timeMs, f.data.data(),
                             static_cast<uint32_t>(f.data.size()), f.key),
              0);
  }
  EXPECT_EQ(ASF_EndWriting(w), 0);
  EXPECT_EQ(ASF_Fd(w), 0);
  EXPECT_EQ(ASF_DestroyWriter(w), 0);
  return frames;
}

fs::path Folder() {
  const fs::path folder = fs::path(std::getenv("HOME")) / "asf";
  fs::create_directories(folder);
  return folder;
}

// Reads every frame; returns (stream, time, key, data).
std::vector<Written> ReadAll(ASF_HANDLE r) {
  std::vector<Written> frames;
  AsfFrame frame{};
  while (ASF_ReadFrame(r, &frame) == 0) {
    // The data is copied before ASF_FreeFrame gives up the frame's buffer.
    frames.push_back({frame.stream, static_cast<uint32_t>(frame.timeMs), frame.key != 0,
                      std::vector<uint8_t>(frame.data, frame.data + frame.length)});
    ASF_FreeFrame(&frame);
  }
  return frames;
}

// Answers 0 when no frame can be read. That can't be confused with a frame of these files, whose
// times start at 10000.
uint64_t ReadTime(ASF_HANDLE r, int* key = nullptr) {
  AsfFrame frame{};
  if (ASF_ReadFrame(r, &frame) != 0) return 0;
  const uint64_t t = frame.timeMs;
  if (key) *key = frame.key;
  ASF_FreeFrame(&frame);
  return t;
}

TEST(Asf, WrittenFramesComeBackWholeInOrderWithTheUserBlock) {
  const fs::path path = Folder() / "round.asf";
  const std::vector<uint8_t> block = Pattern(364, 7);
  const std::vector<Written> written = WriteSample(path, block);

  ASF_HANDLE r = nullptr;
  ASSERT_EQ(ASF_CreateReader(&r, path.c_str()), 0);
  AsfFileInfo info{};
  ASSERT_EQ(ASF_ReadFileInfo(r, &info), 0);
  EXPECT_EQ(info.videoStream, 1);
  EXPECT_EQ(info.audioStream, 2);
  EXPECT_EQ(info.infoStream, 3);
  // Must hold before the bytes are compared, or std::equal could run past a shorter block.
  ASSERT_EQ(info.userBlockLength, block.size());
  EXPECT_TRUE(std::equal(block.begin(), block.end(), info.userBlock));
  // The last frame starts at 5.96 s, 15.96 s on the frame time scale.
  EXPECT_EQ(info.hours * 3600 + info.minutes * 60 + info.seconds, 15);

  const std::vector<Written> read = ReadAll(r);
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].stream, written[i].stream) << i;
    EXPECT_EQ(read[i].timeMs, written[i].timeMs + 10000) << i;
    EXPECT_EQ(read[i].key, written[i].key) << i;
    EXPECT_EQ(read[i].data, written[i].data) << i;
  }
  ASF_DestroyReader(r);
}

// Seeks land on the key frame at or before the time, with or without the
// index (a file cut after its data has none).
TEST(Asf, SeeksLandOnTheKeyFrameAtOrBeforeTheTime) {
  const fs::path path = Folder() / "seek.asf";
  WriteSample(path, {});
  const fs::path noIndex = Folder() / "seek-noindex.asf";
  fs::copy_file(path, noIndex, fs::copy_options::overwrite_existing);
  // The index is the last object of the file: 56 bytes and 6 entries of 6 bytes make 92. Cutting
  // 30 leaves it shorter than its size field says, while the data packets stay whole.
  fs::resize_file(noIndex, fs::file_size(path) - 30);  // damages the index object

  for (const fs::path& file : {path, noIndex}) {
    SCOPED_TRACE(file.string());
    ASF_HANDLE r = nullptr;
    ASSERT_EQ(ASF_CreateReader(&r, file.c_str()), 0);
    // Key frames come back at 10000, 11000 and so on to 15000. The cases are a time between two of
    // them, one exactly on a key frame, one a millisecond before it, one past the end and one
    // before the start.
    const struct {
      uint64_t target, landing;
    } cases[] = {{10000 + 2500, 12000},
                 {10000 + 2000, 12000},
                 {10000 + 1999, 11000},
                 {10000 + 99999, 15000},
                 {5000, 10000}};
    for (const auto& c : cases) {
      ASSERT_EQ(ASF_SeekFrame(r, 0, c.target, 0), 0) << c.target;
      int key = 0;
      EXPECT_EQ(ReadTime(r, &key), c.landing) << c.target;
      EXPECT_EQ(key, 1);
    }
    // Time 0 rewinds to the very first frame.
    ASSERT_EQ(ASF_SeekFrame(r, 1, 0, 0), 0);
    EXPECT_EQ(ReadAll(r).size(), 150u + 6 + 150);

    // Backward steps: from the frame at 13.52 s to the key frames before it.
    ASSERT_EQ(ASF_SeekFrame(r, 0, 13000, 0), 0);
    // These reads move beyond the key frame at 13000, so the first backward step has to return
    // that one and not 12000.
    for (int i = 0; i < 14; ++i) ReadTime(r);
    AsfFrame frame{};
    for (uint64_t expected : {13000, 12000, 11000, 10000}) {
      ASSERT_EQ(ASF_BackwardIFrame(r, &frame), 0);
      EXPECT_EQ(frame.timeMs, expected);
      EXPECT_EQ(frame.key, 1);
      ASF_FreeFrame(&frame);
    }
    // The step before stood on the first key frame, so nothing is left to go back to.
    EXPECT_NE(ASF_BackwardIFrame(r, &frame), 0);
    ASF_DestroyReader(r);
  }
}

// A recording whose frames carry no key flags: every index entry used to
// rescan the file to its end. A seek now reads each packet at most once.
TEST(Asf, ASeekReadsEachPacketAtMostOnce) {
  const fs::path path = Folder() / "no-key-flags.asf";
  ASF_HANDLE w = nullptr;
  ASSERT_EQ(ASF_CreateWriter(&w, path.c_str()), 0);
  int video = 0;
  AsfVideoParams vp{352, 288, 0x34363248, 25, {}};
  ASSERT_EQ(ASF_SetVideoStreamParams(w, &video, &vp), 0);
  ASSERT_EQ(ASF_BeginWriting(w), 0);
  for (uint32_t n = 0; n < 4000; ++n) {
    // With no key flag the writer notes no key frames and leaves out the index, so a seek can only
    // scan the packets.
    const std::vector<uint8_t> frame = Pattern(900, n);
    ASSERT_EQ(ASF_WriteFrame(w, video, n * 40, frame.data(), 900, 0), 0);
  }
  ASSERT_EQ(ASF_EndWriting(w), 0);
  ASSERT_EQ(ASF_Fd(w), 0);
  ASSERT_EQ(ASF_DestroyWriter(w), 0);
  // The header takes a few hundred bytes and there is no index, so the division leaves just the
  // number of packets.
  const uint64_t packets = fs::file_size(path) / 3200;

  CAsfReader reader;
  ASSERT_TRUE(reader.Open(path.string()));
  // The last frame comes back at 169960: the targets lie in the middle, close to the end and far
  // beyond it.
  for (uint64_t target : {10000u + 80000, 10000u + 159000, 10000u + 1000000}) {
    // The counter runs on over all seeks, so each one is measured by the difference.
    const uint64_t before = reader.PacketsLoaded();
    EXPECT_FALSE(reader.Seek(0, target));  // no key frame anywhere
    EXPECT_LE(reader.PacketsLoaded() - before, packets) << target;
  }
}

// Cut and scrambled files: the reader ends cleanly, never reading outside
// its buffers (the sanitizers watch this).
TEST(Asf, DamagedFilesNeverReadOutsideABuffer) {
  const fs::path path = Folder() / "damage.asf";
  WriteSample(path, Pattern(300, 3));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), {});
  std::mt19937 random(11);
  const fs::path damaged = Folder() / "damaged.asf";
  // Even rounds cut the file at a random length, possibly 0; odd rounds overwrite 40 random bytes.
  // The fixed seed repeats the same damage in every run.
  for (int round = 0; round < 120; ++round) {
    std::vector<uint8_t> bytes = original;
    if (round % 2 == 0) {
      bytes.resize(random() % bytes.size());
    } else {
      for (int i = 0; i < 40; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the reader opens it.
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ASF_HANDLE r = nullptr;
    // Refusing a damaged file is a valid outcome.
    if (ASF_CreateReader(&r, damaged.c_str()) != 0) continue;
    AsfFileInfo info{};
    ASF_ReadFileInfo(r, &info);
    size_t frames = ReadAll(r).size();
    // The intact file has 306 frames; the bound leaves some room for damage that splits frames but
    // catches a reader that goes on and on.
    EXPECT_LE(frames, 400u);
    ASF_SeekFrame(r, 0, 12500, 0);
    AsfFrame frame{};
    if (ASF_BackwardIFrame(r, &frame) == 0) ASF_FreeFrame(&frame);
    ReadAll(r);
    ASF_DestroyReader(r);
  }
}

}  // namespace
