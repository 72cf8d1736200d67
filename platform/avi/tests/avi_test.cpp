/*
 * Writes small recordings through the AW_ calls and checks what the AR_ calls give back.
 * WriteSample lays down one fixed pattern that all the tests share, and ReadAll drains a reader
 * from wherever it stands, so a seek before it decides what it returns. The tests cover files with
 * and without an index, a delayed start and randomly damaged copies. They need HOME to be set, and
 * the delayed start also needs ffprobe on the path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "platform/avi/avi_api.h"

namespace fs = std::filesystem;

namespace {

struct Read {
  int kind;
  int key;
  uint64_t timeStamp;
  std::vector<uint8_t> data;
};

fs::path Folder() {
  // getenv gives null when HOME is unset, and no path can be built from that. The folder is kept
  // between runs and its files are overwritten.
  const fs::path folder = fs::path(std::getenv("HOME")) / "avi";
  fs::create_directories(folder);
  return folder;
}

// An H.264-like frame: an IDR or a non-IDR slice unit.
std::vector<uint8_t> VideoFrame(size_t size, bool key, uint8_t fill) {
  std::vector<uint8_t> bytes(size, fill);
  // The low five bits of the last byte are the unit type: 5 for 0x65, 1 for 0x41. This is how the
  // reader tells key frames without an index. The size must be at least 5.
  const uint8_t head[5] = {0, 0, 0, 1, static_cast<uint8_t>(key ? 0x65 : 0x41)};
  std::copy(head, head + 5, bytes.begin());
  return bytes;
}

// Audio first, then 3 seconds at 10 frames a second with a key frame every
// second; the very first video frame is of the other kind; an info frame
// after each key frame; one oversized video frame at 2.5 s. The streams
// start startMs after the recording.
void WriteSample(const fs::path& path, bool index, uint32_t startMs = 0) {
  // A failed ASSERT leaves only this function, not the test that called it.
  AVI_HANDLE w = AW_OpenFile(path.c_str());
  ASSERT_NE(w, nullptr);
  // The code is "H264" with 'H' in the lowest byte.
  AviVideoExtra extra{0x34363248, 10};
  ASSERT_EQ(AW_set_index(w, index ? 1 : 0), 0);
  ASSERT_EQ(AW_Set_Video(w, 320, 240, 0, 0, &extra), 0);
  // 5200 bytes a second in blocks of 104 make 50 blocks a second, 20 ms each.
  ASSERT_EQ(AW_Set_Audio(w, 0x45, 1, 8000, 5200, 104), 0);
  ASSERT_EQ(AW_Set_Start(w, startMs), 0);
  ASSERT_EQ(AW_WriteHeader(w, 1, 0), 0);
  EXPECT_EQ(AW_Set_Start(w, startMs), 1) << "the header is written";
  const std::vector<uint8_t> audio(104, 0x33), info(51, 0x44);
  ASSERT_EQ(AW_WriteFrame(w, audio.data(), 104, kAviWriteAudio, 0, 0, 0), 0);
  for (int n = 0; n < 30; ++n) {
    const bool key = n % 10 == 0;
    // Sizes grow by one, so odd and even lengths alternate and padding is exercised. The fill byte
    // is the frame's number, and frame 25 is one byte over the read buffer.
    std::vector<uint8_t> v =
        VideoFrame(n == 25 ? kAviReadBufferSize + 1 : 201 + n, key, static_cast<uint8_t>(n));
    ASSERT_EQ(AW_WriteFrame(w, v.data(), static_cast<uint32_t>(v.size()),
                            n == 0 ? kAviWriteOtherVideo : kAviWriteVideo, key, 0, 0),
              0);
    if (key) {
      ASSERT_EQ(AW_WriteFrame(w, info.data(), 51, kAviWriteInfo, 0, 0, 0), 0);
    }
    ASSERT_EQ(AW_WriteFrame(w, audio.data(), 104, kAviWriteAudio, 0, 0, 0), 0);
  }
  ASSERT_EQ(AW_CloseFile(w), 0);
}

std::vector<Read> ReadAll(AVI_HANDLE r, bool keys = false) {
  std::vector<Read> out;
  std::vector<uint8_t> buffer(kAviReadBufferSize);
  int kind = -1, key = -1;
  uint64_t t = 0, further = 0;
  // The loop ends at length 0, so the reader is left at its end and needs a seek before it can
  // return more.
  for (int n; (n = (keys ? AR_ForwardIFrame : AR_ReadFrame)(r, buffer.data(), &kind, &key, &t,
                                                            &further)) > 0;) {
    out.push_back({kind, key, t, std::vector<uint8_t>(buffer.begin(), buffer.begin() + n)});
  }
  return out;
}

// With or without idx1 the frames, kinds, key flags and times agree; the
// oversized frame is passed over.
TEST(Avi, FramesComeBackWithKindsKeysAndTimes) {
  for (bool index : {true, false}) {
    SCOPED_TRACE(index);
    const fs::path path = Folder() / (index ? "indexed.avi" : "plain.avi");
    WriteSample(path, index);
    AVI_HANDLE r = AR_OpenFile(path.c_str());
    ASSERT_NE(r, nullptr);
    // 30 frames at 10 a second, the oversized one included: the length comes from the frame table,
    // not from what can be copied.
    EXPECT_EQ(AR_Get_Total_Time(r), 3);
    const std::vector<Read> all = ReadAll(r);
    // The leading audio block, 29 of the 30 video frames, 3 info frames and the 30 audio blocks
    // after the video frames.
    ASSERT_EQ(all.size(), 1u + 29 + 3 + 30);
    EXPECT_EQ(all[0].kind, kAviReadAudio);
    EXPECT_EQ(all[1].kind, kAviReadOtherVideo);
    EXPECT_EQ(all[2].kind, kAviReadInfo);
    // Takes the time of the video frame just before it.
    EXPECT_EQ(all[2].timeStamp, 0u);
    EXPECT_EQ(all[2].data.size(), 51u);
    EXPECT_EQ(all[3].kind, kAviReadAudio);
    EXPECT_EQ(all[3].timeStamp, 20000u);  // one 104-byte block at 5200 bytes a second
    EXPECT_EQ(all[4].kind, kAviReadVideo);
    EXPECT_EQ(all[4].key, 0);
    EXPECT_EQ(all[4].timeStamp, 100000u);
    // Frame 1 has 201 + 1 bytes, all filled with 1 after the start code and unit byte.
    EXPECT_EQ(all[4].data, VideoFrame(202, false, 1));

    const std::vector<Read> keys = ReadAll(r);  // at the end: nothing more
    EXPECT_TRUE(keys.empty());
    ASSERT_EQ(AR_Seek_FirstIFrame(r), 0);
    const std::vector<Read> forward = ReadAll(r, true);
    // Frames 0, 10 and 20. The first is of the other video kind and counts as a key frame.
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_EQ(forward[1].timeStamp, 1000000u);
    EXPECT_EQ(forward[2].timeStamp, 2000000u);

    uint64_t reached = 0;
    // One microsecond before the third key frame, so the second is the answer.
    ASSERT_EQ(AR_Seek_IFrame(r, 1999999, &reached), 0);
    EXPECT_EQ(reached, 1000000u);
    EXPECT_EQ(ReadAll(r).front().timeStamp, 1000000u);
    // Past the end of the video, the last key frame is the answer.
    ASSERT_EQ(AR_Seek_IFrame(r, 9000000, &reached), 0);
    EXPECT_EQ(reached, 2000000u);
    AR_CloseFile(r);
  }
}

// A camera that starts late: every stream starts that much later, in whole
// frames (10 a second) and whole blocks (50 a second), for ffprobe too (which
// times packets by the start, though it reports a start time of 0).
TEST(Avi, ALateStartDelaysEveryStream) {
  const fs::path plain = Folder() / "on-time.avi", late = Folder() / "late.avi";
  WriteSample(plain, true);
  WriteSample(late, true, 300);
  AVI_HANDLE r = AR_OpenFile(plain.c_str());
  const std::vector<Read> onTime = ReadAll(r);
  AR_CloseFile(r);
  r = AR_OpenFile(late.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(AR_Get_Total_Time(r), 3) << "the length is the video's own";
  const std::vector<Read> delayed = ReadAll(r);
  ASSERT_EQ(delayed.size(), onTime.size());
  for (size_t i = 0; i < delayed.size(); ++i) {
    EXPECT_EQ(delayed[i].kind, onTime[i].kind) << i;
    // 300 ms is exactly 3 frames of 100 ms and 15 blocks of 20 ms, so no stream is off by
    // rounding. Info frames shift with the video they follow.
    EXPECT_EQ(delayed[i].timeStamp, onTime[i].timeStamp + 300000) << i;
  }
  uint64_t reached = 0;
  // The key frames now lie at 300000, 1300000 and 2300000, so this falls just short of the second.
  ASSERT_EQ(AR_Seek_IFrame(r, 1299999, &reached), 0);
  EXPECT_EQ(reached, 300000u);
  AR_CloseFile(r);
  for (const char* stream : {"v:0", "a:0"}) {
    // Asks for the decoding time of each packet in the stream and keeps the first line. The quotes
    // let the path hold spaces.
    const std::string command = std::string("ffprobe -v error -select_streams ") + stream +
                                " -show_entries packet=dts_time -of csv=p=0 '" + late.string() +
                                "' 2>/dev/null | head -n 1";
    char first[64] = {};
    if (FILE* pipe = popen(command.c_str(), "r")) {
      // No output, for example when ffprobe is absent, leaves an empty text, and the comparison
      // below fails.
      if (!fgets(first, sizeof(first), pipe)) first[0] = '\0';
      pclose(pipe);
    }
    EXPECT_STREQ(first, "0.300000\n") << stream;
  }
}

TEST(Avi, DamagedFilesNeverReadOutsideABuffer) {
  const fs::path path = Folder() / "damage.avi";
  WriteSample(path, true);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), {});
  // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 random(5);
  const fs::path damaged = Folder() / "damaged.avi";
  for (int round = 0; round < 120; ++round) {
    std::vector<uint8_t> bytes = original;
    // Even rounds cut the file at a random length, possibly to nothing. Odd rounds overwrite bytes
    // in the first 2048, which hold the headers, and in the last 1000, which lie inside the index
    // of 64 entries of 16 bytes.
    if (round % 2 == 0) {
      bytes.resize(random() % bytes.size());
    } else {
      for (int i = 0; i < 40; ++i) bytes[random() % 2048] = static_cast<uint8_t>(random());
      for (int i = 0; i < 40; ++i)
        bytes[bytes.size() - 1 - random() % 1000] = static_cast<uint8_t>(random());
    }
    // The temporary stream is destroyed at the end of this statement, so the file is complete
    // before it is opened.
    std::ofstream(damaged, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    AVI_HANDLE r = AR_OpenFile(damaged.c_str());
    // Refusing a damaged file is a valid outcome.
    if (!r) continue;
    AR_Get_Total_Time(r);
    // The intact sample has 64 frames, so 100 leaves some room while still catching a table that
    // grows out of hand.
    EXPECT_LE(ReadAll(r).size(), 100u);
    uint64_t reached;
    // The answer is not checked, as the damage may have left no key frame. What matters is that
    // this call and the reads after it come to an end.
    AR_Seek_IFrame(r, 1500000, &reached);
    ReadAll(r, true);
    AR_CloseFile(r);
  }
}

}  // namespace
