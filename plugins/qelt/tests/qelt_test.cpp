// The ".grec" plug-in against generated media, whole and damaged.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "plugins/framework/tests/plugin_test_support.h"
#include "tools/medium/telemetry.h"

namespace fs = std::filesystem;
using namespace plugin_test;

namespace {

// The reads the plug-in's reader makes while counting is on.
struct ReadCount {
  bool on = false;
  size_t largest = 0;
  uint64_t total = 0;
} reads;

}  // namespace

// Every positioned read of the plug-in passes here on its way to the C library.
extern "C" __attribute__((visibility("default"))) ssize_t pread(int fd, void* out, size_t length,
                                                                 off_t offset) {
  using Pread = ssize_t (*)(int, void*, size_t, off_t);
  static const auto next = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
  if (reads.on) {
    reads.largest = std::max(reads.largest, length);
    reads.total += length;
  }
  return next(fd, out, length, offset);
}

namespace {

constexpr uint64_t kFirst = 1367834400ull * 1000000;  // 2013-05-06 10:00:00 UTC
constexpr uint64_t kFrameMicros = 40000;
constexpr uint64_t kFramesStart = 1024;

class Grec : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::string(getenv("HOME")) + "/grec";
    medium_ = MakeTinyMedium(root_, "grec");
  }
  static std::string Path(int period, int channel) {
    for (const GeneratedRecording& r : medium_.recordings) {
      if (r.info.period == period && r.info.channel == channel) return r.path;
    }
    return {};
  }
  // A copy of a recording, changed by edit, without its index when strip.
  static std::string Variant(const std::string& name, bool strip,
                             void (*edit)(std::vector<uint8_t>&) = nullptr) {
    std::vector<uint8_t> bytes = Slurp(Path(0, 0));
    if (strip) {
      uint32_t index;
      std::memcpy(&index, bytes.data() + 68, 4);
      bytes.resize(index);
      std::memset(bytes.data() + 68, 0, 4);
    }
    if (edit) edit(bytes);
    const fs::path folder = fs::path(getenv("HOME")) / name;
    fs::create_directories(folder);
    const std::string path = (folder / fs::path(Path(0, 0)).filename()).string();
    Spit(path, bytes);
    return path;
  }

  static std::string root_;
  static MediumResult medium_;
};
std::string Grec::root_;
MediumResult Grec::medium_;

TEST_F(Grec, FindsDayFoldersAndChannelSets) {
  std::vector<DayRecord> days;
  EXPECT_EQ(FENU_SearchDay(root_.c_str(), &days, CollectDay), 0);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].year * 10000 + days[0].month * 100 + days[0].day, 20130506);
  EXPECT_EQ(std::string(days[0].path), root_ + "/2013-05-06/");

  std::vector<ChannelSetRecord> sets;
  EXPECT_EQ(FENU_SearchFile(days[0].path, &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 2u);
  for (size_t i = 0; i < sets.size(); ++i) {
    const ChannelSetRecord& set = sets[i];
    ASSERT_EQ(set.count, 2);
    EXPECT_EQ(set.channels[0], 0);
    EXPECT_EQ(set.channels[1], 1);
    EXPECT_EQ(std::string(set.paths[1]), Path(static_cast<int>(i), 1));
    EXPECT_EQ(set.start.wHour * 10000 + set.start.wMinute * 100 + set.start.wSecond,
              i ? 100102 : 100000);
    EXPECT_EQ(set.durationMs, 1960u);  // to the last picture, past the index's last key frame
    EXPECT_EQ(set.alarm, static_cast<int>(i));
  }
  sets.clear();
  EXPECT_EQ(FENU_SearchMatchFile(Path(1, 1).c_str(), &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].alarm, 1);

  TerminalInfo terminal{};
  IONameBlock names{};
  EXPECT_EQ(FENU_CheckFolder((root_ + "/").c_str(), nullptr, 0, 0, &terminal, &names), 0);
  EXPECT_STREQ(terminal.text1, "TV-GREC-DEMO");
  EXPECT_EQ(FENU_CheckFile("/nowhere/x.grec", nullptr, 0, 0, &terminal, &names), 1);
}

TEST_F(Grec, DescribesTheRecording) {
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(Path(1, 0).c_str(), 0, nullptr, 0, 0, &h), 0);
  FileInfo info{};
  EXPECT_EQ(FENU_FEGetFileInfo(h, &info), 0);
  EXPECT_EQ(info.start.wYear * 10000 + info.start.wMonth * 100 + info.start.wDay, 20130506);
  EXPECT_EQ(info.start.wHour * 10000 + info.start.wMinute * 100 + info.start.wSecond, 100102);
  EXPECT_EQ(uint64_t{info.firstTimeStamp}, kFirst + 62000000);
  // With an index seeks end at its last key frame; the recording lasts to
  // its last picture.
  EXPECT_EQ(uint64_t{info.lastTimeStamp}, kFirst + 62000000 + 1000000);
  EXPECT_EQ(info.durationMs, 1960u);
  EXPECT_EQ(info.framesPerSecond, 25);

  // Texts are filled, yet the recording does not claim them.
  TerminalInfo terminal{};
  EXPECT_EQ(FENU_FEGetTerminalInfo(h, &terminal), 1);
  EXPECT_STREQ(terminal.text1, "TV-GREC-DEMO");
  EXPECT_STREQ(terminal.text2, "Unit 7");
  EXPECT_STREQ(terminal.text3, "Fleet A");
  EXPECT_STREQ(terminal.driver, "Demo Driver");
  IONameBlock names{};
  EXPECT_EQ(FENU_FEGetIOName(h, &names), 1);
  EXPECT_EQ(names.count, 0);
  WAVEFORMATEX format{};
  int bytes = 0, codec = -1, variant = -1;
  EXPECT_EQ(FENU_FEGetWaveFormat(h, &format, &bytes, &codec, &variant), 0);
  EXPECT_EQ(bytes, 1280);
  EXPECT_EQ(codec, 0);
  EXPECT_EQ(variant, 0);
  FENU_FECloseFile(h);
}

TEST_F(Grec, ReadsEveryFrameWithTypeAndTimeStamp) {
  for (int period : {0, 1}) {
    const std::vector<ReadFrame> frames = ReadFile(Path(period, 1));
    const uint64_t first = kFirst + period * 62000000ull;
    ASSERT_EQ(frames.size(), 102u);
    uint64_t video = 0, audio = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      const ReadFrame& f = frames[i];
      EXPECT_FALSE(f.hasInfo);
      switch (f.type) {
        case kFrameKeyVideo:
        case kFrameVideo:
          EXPECT_EQ(f.type == kFrameKeyVideo, video % 25 == 0) << i;
          EXPECT_EQ(f.timeStamp, first + video++ * kFrameMicros) << i;
          break;
        case kFrameAudio:
          EXPECT_EQ(f.timeStamp, first + audio++ * kFrameMicros) << i;
          EXPECT_EQ(f.data.size(), 2 * VoiceBlockSize(VoiceCodec::kG726_40));
          break;
        case kFrameInfo: {
          ASSERT_GT(i, 0u);
          EXPECT_EQ(frames[i - 1].type, kFrameKeyVideo);
          EXPECT_EQ(f.timeStamp, frames[i - 1].timeStamp);
          ASSERT_EQ(f.data.size(), 4 + sizeof(GpsRecord));  // GPS only, whichever layout
          const TelemetrySample want = SampleTelemetry(f.timeStamp / 1e6, period, period == 1);
          const GpsRecord gps = GpsOf(f.data);
          EXPECT_EQ(gps.valid, 1);
          EXPECT_NEAR(gps.latitude, want.latitude, 2e-7);
          EXPECT_NEAR(gps.longitude, want.longitude, 2e-7);
          EXPECT_EQ(gps.speed, want.speed);
          EXPECT_EQ(gps.heading, want.heading);
          break;
        }
        default:
          ADD_FAILURE() << "type " << f.type;
      }
    }
    EXPECT_EQ(video, 50u);
    EXPECT_EQ(audio, 50u);
    EXPECT_EQ(CountType(frames, kFrameInfo), 2u);
  }
}

TEST_F(Grec, VideoDecodesToEveryPicture) {
  const std::vector<ReadFrame> frames = ReadFile(Path(0, 0));
  EXPECT_EQ(DecodedPictures(frames, std::string(getenv("HOME")) + "/grec.h264"), 50);
}

// Seeks land on a key frame within a second of the time or before it, with
// the index and without it; the next read returns that key frame.
TEST_F(Grec, SeeksToKeyFrames) {
  for (bool strip : {false, true}) {
    const std::string path = strip ? Variant("stripped", true) : Path(0, 0);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    EXPECT_EQ(uint64_t{info.lastTimeStamp}, kFirst + (strip ? 49 * kFrameMicros : 1000000));
    for (uint64_t offset : {0, 400000, 999999, 1000000, 1200000, 1960000}) {
      const uint64_t target = kFirst + offset;
      if (target > info.lastTimeStamp) {
        EXPECT_EQ(FENU_FESeekIFrame(h, target), 1);
        EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, target), target);
        continue;
      }
      const uint64_t pts = FENU_FESeekIFrameAndGetPts(h, target);
      EXPECT_TRUE(pts == kFirst || pts == kFirst + 1000000) << pts;
      EXPECT_TRUE(pts <= target || pts - target <= 1000000) << strip << " " << offset;
      FrameRecord frame{}, info{};
      ASSERT_EQ(FENU_FEReadFrame(h, &frame, &info), 0);
      EXPECT_EQ(frame.type, kFrameKeyVideo);
      EXPECT_EQ(uint64_t{frame.timeStamp}, pts);
      EXPECT_EQ(FENU_FESeekIFrame(h, target), 0);
    }
    // The index never answers its last entry; a seek to its time takes the one before.
    if (!strip) {
      EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst + 1000000), kFirst);
    }
    EXPECT_EQ(FENU_FESeekIFrame(h, kFirst - 1), 1);
    EXPECT_EQ(FENU_FESeekBegin(h), 0);
    EXPECT_EQ(ReadAll(h).size(), 102u);
    FENU_FECloseFile(h);
  }
}

// Index seeks over a long recording of key frames only (one a second, 600
// index entries, more than one read of the index holds): a time on a key
// frame lands on it and a time between two lands on one of them.
TEST(GrecIndex, SeeksOnAFileWithManyKeyFrames) {
  // At one frame a second every frame is a key frame.
  const std::string path =
      MakeOneRecording(std::string(getenv("HOME")) + "/grec-keys", "grec", 600, 1);
  std::vector<uint64_t> keys;
  for (const ReadFrame& f : ReadFile(path))
    if (f.type == kFrameKeyVideo) keys.push_back(f.timeStamp);
  ASSERT_EQ(keys.size(), 600u);

  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
  for (size_t k = 0; k + 1 < keys.size(); ++k) {
    EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, keys[k]), keys[k]) << k;
    const uint64_t between = keys[k] + (keys[k + 1] - keys[k]) / 2;
    const uint64_t pts = FENU_FESeekIFrameAndGetPts(h, between);
    EXPECT_TRUE(pts == keys[k] || pts == keys[k + 1]) << k << " " << pts;
    FrameRecord frame{}, info{};
    ASSERT_EQ(FENU_FEReadFrame(h, &frame, &info), 0);
    EXPECT_EQ(frame.type, kFrameKeyVideo);
    EXPECT_EQ(uint64_t{frame.timeStamp}, pts);
  }
  FENU_FECloseFile(h);
}

TEST_F(Grec, StepsBetweenKeyFrames) {
  for (bool strip : {false, true}) {
    const std::string path = strip ? Variant("stripped", true) : Path(0, 0);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
    FrameRecord frame{}, info{};
    ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 0);  // slot 6 steps forward
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst);
    EXPECT_EQ(frame.type, kFrameKeyVideo);
    ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 0);
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst + 1000000);
    EXPECT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 1) << strip;
    // The next read starts at the key frame the step took.
    ASSERT_EQ(FENU_FEReadFrame(h, &frame, &info), 0);
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst + 1000000);
    ASSERT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 0);  // slot 7 steps backward
    ASSERT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 0);
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst);
    EXPECT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 1);
    EXPECT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 1);  // not while stepping backward
    FENU_FECloseFile(h);
  }
}

TEST_F(Grec, FrameRateComesFromTheName) {
  const struct {
    char rate;
    int fps;
  } cases[] = {{'I', 25}, {'5', 5}, {'0', 25}, {'z', 25}, {'/', 25}, {'l', 60}};
  for (const auto& c : cases) {
    std::string name = fs::path(Path(0, 0)).filename().string();
    name[32] = c.rate;
    const fs::path path = fs::path(getenv("HOME")) / "rates" / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(Path(0, 0), path, fs::copy_options::overwrite_existing);
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    EXPECT_EQ(info.framesPerSecond, c.fps) << c.rate;
    FENU_FECloseFile(h);
  }
}

// Damaged recordings read what is left, resynchronise, or refuse to open;
// none crashes or reads outside its buffers (the sanitizers watch).
TEST_F(Grec, SurvivesDamage) {
  // A tail cut inside a frame: the frames before it come back.
  const std::string cut =
      Variant("cut", true, [](std::vector<uint8_t>& b) { b.erase(b.end() - 500, b.end()); });
  const std::vector<ReadFrame> cutFrames = ReadFile(cut);
  EXPECT_GT(cutFrames.size(), 90u);
  EXPECT_LT(cutFrames.size(), 102u);

  // Garbage between frames, including bytes that look like tags.
  const std::string garbage = Variant("garbage", true, [](std::vector<uint8_t>& b) {
    std::vector<uint8_t> junk(3000);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<uint8_t>(i * 37 + 11);
    const char fake[] = {'0', '1', 'd', 'c', char(0xF0), char(0xFF), char(0xFF), char(0x7F)};
    std::memcpy(junk.data() + 100, fake, sizeof(fake));
    uint32_t first;
    std::memcpy(&first, b.data() + kFramesStart + 4, 4);
    b.insert(b.begin() + kFramesStart + 32 + first, junk.begin(), junk.end());
  });
  EXPECT_EQ(ReadFile(garbage).size(), 102u);

  // A frame whose length is near 2^32 is no frame: the reading goes on behind it.
  const std::string huge = Variant("huge", true, [](std::vector<uint8_t>& b) {
    const uint32_t length = 0xFFFFFFF0;
    std::memcpy(b.data() + kFramesStart + 4, &length, 4);
  });
  const std::vector<ReadFrame> hugeFrames = ReadFile(huge);
  EXPECT_GE(hugeFrames.size(), 100u);
  EXPECT_EQ(hugeFrames.back().timeStamp, kFirst + 49 * kFrameMicros);

  // An index beyond the end of the file counts as none.
  const std::string outside = Variant("outside", false, [](std::vector<uint8_t>& b) {
    const uint32_t index = static_cast<uint32_t>(b.size() + 4096);
    std::memcpy(b.data() + 68, &index, 4);
  });
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(outside.c_str(), 0, nullptr, 0, 0, &h), 0);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst + 1500000), kFirst + 1000000);
  EXPECT_GE(ReadAll(h).size(), 50u);
  FENU_FECloseFile(h);

  // Index entries pointing outside the file: seeks fail to find frames there
  // and reads end, quietly.
  const std::string badEntries = Variant("entries", false, [](std::vector<uint8_t>& b) {
    uint32_t index;
    std::memcpy(&index, b.data() + 68, 4);
    const uint32_t far = 0x7FFFFFF0;
    std::memcpy(b.data() + index + 8 + 4, &far, 4);
  });
  ASSERT_EQ(FENU_FEOpenFile(badEntries.c_str(), 0, nullptr, 0, 0, &h), 0);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst), kFirst);
  FrameRecord frame{}, info{};
  EXPECT_EQ(FENU_FEReadFrame(h, &frame, &info), 1);
  EXPECT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 1);
  FENU_FECloseFile(h);

  // One video frame only: one time stamp, no division by zero anywhere.
  const std::string single = Variant("single", true, [](std::vector<uint8_t>& b) {
    uint32_t length;
    std::memcpy(&length, b.data() + kFramesStart + 4, 4);
    b.resize(kFramesStart + 32 + length);
  });
  ASSERT_EQ(FENU_FEOpenFile(single.c_str(), 0, nullptr, 0, 0, &h), 0);
  FileInfo fileInfo{};
  FENU_FEGetFileInfo(h, &fileInfo);
  EXPECT_EQ(fileInfo.durationMs, 0u);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst), kFirst);
  EXPECT_EQ(ReadAll(h).size(), 1u);
  FENU_FECloseFile(h);

  // A header that points the index into the first frame, where the index's
  // magic happens to stand, before megabytes of file: no index fits there
  // (or else every probe would read the whole file into memory at once).
  const std::string nearStart = Variant("near-start", false, [](std::vector<uint8_t>& b) {
    const uint32_t index = kFramesStart + 40, magic = 0x08070620;
    std::memcpy(b.data() + 68, &index, 4);
    std::memcpy(b.data() + index, &magic, 4);
    b.resize(b.size() + (4 << 20));
  });
  reads = {true};
  const int opened = FENU_FEOpenFile(nearStart.c_str(), 0, nullptr, 0, 0, &h);
  reads.on = false;
  EXPECT_LE(reads.largest, 32768u);
  EXPECT_LT(reads.total, 1u << 20);
  ASSERT_EQ(opened, 0) << "the frames before the index still make a recording";
  FENU_FEGetFileInfo(h, &fileInfo);
  EXPECT_EQ(uint64_t{fileInfo.firstTimeStamp}, kFirst);
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst), kFirst);
  FENU_FECloseFile(h);

  // Not a recording at all.
  const std::string empty = Variant("empty", true, [](std::vector<uint8_t>& b) { b.resize(100); });
  EXPECT_EQ(FENU_FEOpenFile(empty.c_str(), 0, nullptr, 0, 0, &h), 1);
  const std::string noFrames =
      Variant("noframes", true, [](std::vector<uint8_t>& b) { b.resize(kFramesStart); });
  EXPECT_EQ(FENU_FEOpenFile(noFrames.c_str(), 0, nullptr, 0, 0, &h), 1);
}

}  // namespace
