// The ".h264" plug-in against generated media, whole and damaged.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/framework/tests/plugin_test_support.h"
#include "tools/medium/telemetry.h"

namespace fs = std::filesystem;
using namespace plugin_test;

namespace {

constexpr uint64_t kFirst = 1367834400ull * 1000000;  // 2013-05-06 10:00:00 UTC
// 25 frames per second, in microseconds.
constexpr uint64_t kFrameMicros = 40000;
// Same value as CFileUlko::kFramesStart; the edits below use it to index the raw bytes of a file.
constexpr size_t kFramesStart = 65536;

// Generates one small medium for the whole suite. Tests that need damage edit a copy made by
// Variant, so the shared recordings stay intact whatever order the tests run in. HOME must be set,
// since a std::string cannot be built from a null getenv result.
class H264 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::string(getenv("HOME")) + "/h264";
    medium_ = MakeTinyMedium(root_, "h264");
  }
  // Returns an empty string when no generated recording has this period and channel.
  static std::string Path(int period, int channel) {
    for (const GeneratedRecording& r : medium_.recordings) {
      if (r.info.period == period && r.info.channel == channel) return r.path;
    }
    return {};
  }
  // The copy keeps its source's file name, because the naming policy reads meaning from it, and
  // gets a folder of its own so that variants do not overwrite each other. The edit is a plain
  // function pointer, so only lambdas without captures fit.
  static std::string Variant(const std::string& name, void (*edit)(std::vector<uint8_t>&),
                             const std::string& source = {}) {
    const std::string from = source.empty() ? Path(0, 0) : source;
    std::vector<uint8_t> bytes = Slurp(from);
    edit(bytes);
    const fs::path folder = fs::path(getenv("HOME")) / name;
    fs::create_directories(folder);
    const std::string path = (folder / fs::path(from).filename()).string();
    Spit(path, bytes);
    return path;
  }
  // Header of 24 bytes plus the video length at 8 and the info length at 12, the same sum that
  // Refine uses to step over a frame. The bytes must reach at least 14 past kFramesStart.
  static uint32_t FirstFrameLength(const std::vector<uint8_t>& b) {
    uint32_t video;
    uint16_t info;
    std::memcpy(&video, b.data() + kFramesStart + 8, 4);
    std::memcpy(&info, b.data() + kFramesStart + 12, 2);
    return 24 + video + info;
  }

  static std::string root_;
  static MediumResult medium_;
};
std::string H264::root_;
MediumResult H264::medium_;

TEST_F(H264, FindsDayFoldersAndChannelSets) {
  std::vector<DayRecord> days;
  EXPECT_EQ(FENU_SearchDay(root_.c_str(), &days, CollectDay), 0);
  ASSERT_EQ(days.size(), 1u);
  std::vector<ChannelSetRecord> sets;
  EXPECT_EQ(FENU_SearchFile(days[0].path, &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 2u);
  // The index doubles as the period: each set joins both channels of one period, in order of time.
  for (size_t i = 0; i < sets.size(); ++i) {
    ASSERT_EQ(sets[i].count, 2);
    EXPECT_EQ(std::string(sets[i].paths[0]), Path(static_cast<int>(i), 0));
    // The name alone would give 2012, the fixed year of GetStartTime.
    EXPECT_EQ(sets[i].start.wYear, 2013);  // from the recording's header
    // 50 pictures have 49 gaps of 40 ms between them.
    EXPECT_EQ(sets[i].durationMs, 1960u);
    // Period 0 is a normal recording and period 1 an alarm, told apart by the flag in the name.
    EXPECT_EQ(sets[i].alarm, static_cast<int>(i));
    EXPECT_EQ(sets[i].ioNames.count, 4);
  }
  sets.clear();
  // Starting from the file of channel 1, the search must still report exactly one set, that of
  // period 0.
  EXPECT_EQ(FENU_SearchMatchFile(Path(0, 1).c_str(), &sets, CollectSet), 0);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].alarm, 0);
}

TEST_F(H264, DescribesTheRecording) {
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(Path(0, 1).c_str(), 1, nullptr, 0, 0, &h), 0);
  FileInfo info{};
  EXPECT_EQ(FENU_FEGetFileInfo(h, &info), 0);
  // Packs the date into one number: 2013 * 10000 + 5 * 100 + 6.
  EXPECT_EQ(info.start.wYear * 10000 + info.start.wMonth * 100 + info.start.wDay, 20130506);
  EXPECT_EQ(uint64_t{info.firstTimeStamp}, kFirst);
  EXPECT_EQ(uint64_t{info.lastTimeStamp}, kFirst + 49 * kFrameMicros);
  EXPECT_EQ(info.durationMs, 1960u);
  EXPECT_EQ(info.framesPerSecond, 25);
  TerminalInfo terminal{};
  EXPECT_EQ(FENU_FEGetTerminalInfo(h, &terminal), 0);
  EXPECT_STREQ(terminal.text1, "TVB-CAM-01");
  EXPECT_STREQ(terminal.text2, "Unit 7");
  EXPECT_STREQ(terminal.text3, "Fleet A");
  EXPECT_STREQ(terminal.driver, "Demo Driver");
  IONameBlock names{};
  EXPECT_EQ(FENU_FEGetIOName(h, &names), 0);
  EXPECT_EQ(names.count, 4);
  // The device stores no input names, so the plug-in reports four inputs with empty text.
  EXPECT_EQ(names.names[0][0], 0);
  WAVEFORMATEX format{};
  int bytes = 0, codec = -1, variant = -1;
  FENU_FEGetWaveFormat(h, &format, &bytes, &codec, &variant);
  EXPECT_EQ(codec, 0);
  EXPECT_EQ(variant, 1);
  FENU_FECloseFile(h);
}

TEST_F(H264, ReadsEveryFrameWithTypeTimeStampAndTelemetry) {
  for (int period : {0, 1}) {
    const std::vector<ReadFrame> frames = ReadFile(Path(period, 0));
    // Period 1 starts 62 seconds after period 0.
    const uint64_t first = kFirst + period * 62000000ull;
    ASSERT_EQ(frames.size(), 100u);
    // Starts at the recording's first time stamp, which audio ahead of any video would have to
    // carry.
    uint64_t video = 0, audio = 0, lastVideo = first;
    for (size_t i = 0; i < frames.size(); ++i) {
      const ReadFrame& f = frames[i];
      if (f.type == kFrameAudio) {
        ++audio;
        EXPECT_EQ(f.timeStamp, lastVideo) << i;  // audio takes the video time before it
        EXPECT_EQ(f.data.size(), 2 * VoiceBlockSize(VoiceCodec::kAdpcm));
        continue;
      }
      ASSERT_LE(f.type, kFrameVideo);
      // Pictures 0 and 25 are the key frames of these two-second recordings.
      const bool key = video % 25 == 0;
      EXPECT_EQ(f.type == kFrameKeyVideo, key) << i;
      // The count goes up only here, after key has used the old value: picture 0 expects first,
      // picture 1 first + 40000.
      EXPECT_EQ(f.timeStamp, first + video++ * kFrameMicros) << i;
      lastVideo = f.timeStamp;
      // In this medium the telemetry block comes with key frames only.
      EXPECT_EQ(f.hasInfo, key);
      if (!key) continue;
      EXPECT_EQ(f.infoTimeStamp, f.timeStamp);
      // The block takes 48 bytes up to the end of the GPS record, and the sensor record adds 24.
      ASSERT_EQ(f.info.size(), 72u);
      uint16_t flags, length;
      std::memcpy(&flags, f.info.data(), 2);
      std::memcpy(&length, f.info.data() + 2, 2);
      EXPECT_EQ(flags, kInfoHasGps | kInfoHasSensor);
      EXPECT_EQ(length, 72);
      // The sample is recomputed for the same moment, with the time stamp turned from microseconds
      // into seconds.
      const TelemetrySample want = SampleTelemetry(f.timeStamp / 1e6, period, period == 1);
      const GpsRecord gps = GpsOf(f.info);
      EXPECT_EQ(gps.valid, 1);
      EXPECT_NEAR(gps.latitude, want.latitude, 0.1 / 60);  // minute digits lose leading zeros
      EXPECT_NEAR(gps.longitude, want.longitude, 0.1 / 60);
      EXPECT_EQ(gps.heading, want.heading);
      SensorRecord sensor;
      // Copied out rather than cast, since the byte vector promises no alignment or type for a
      // record at offset 48.
      std::memcpy(&sensor, f.info.data() + 48, sizeof(sensor));
      EXPECT_EQ(sensor.x, want.sensor[0]);
      EXPECT_EQ(sensor.z, want.sensor[2]);
    }
    EXPECT_EQ(video, 50u);
    EXPECT_EQ(audio, 50u);
  }
}

TEST_F(H264, VideoDecodesToEveryPicture) {
  const std::vector<ReadFrame> frames = ReadFile(Path(1, 1));
  // The file also holds 50 audio frames; only the pictures may be counted.
  EXPECT_EQ(DecodedPictures(frames, std::string(getenv("HOME")) + "/ulko.h264"), 50);
}

// A longer recording, so that estimates can land several key frames off.
TEST_F(H264, SeeksToKeyFrames) {
  const std::string path = MakeOneRecording(std::string(getenv("HOME")) + "/long", "h264", 8, 25);
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
  // Steps of 0.33 s do not divide a second, so the 25 targets fall at changing distances from the
  // key frames, the last at 7.92 s.
  for (uint64_t offset = 0; offset <= 7960000; offset += 330000) {
    const uint64_t target = kFirst + offset;
    const uint64_t pts = FENU_FESeekIFrameAndGetPts(h, target);
    // Key frames lie on whole seconds, so any remainder means that the seek ended elsewhere.
    EXPECT_EQ((pts - kFirst) % 1000000, 0u) << offset;
    // A key frame after the target may be at most a second away, the nearness Refine accepts; one
    // before it gets up to two.
    EXPECT_TRUE(pts <= target ? target - pts < 2000000 : pts - target <= 1000000)
        << offset << " " << pts;
    FrameRecord frame{}, info{};
    // The read after a seek must deliver the very key frame whose time stamp was returned.
    ASSERT_EQ(FENU_FEReadFrame(h, &frame, &info), 0);
    EXPECT_EQ(frame.type, kFrameKeyVideo);
    EXPECT_EQ(uint64_t{frame.timeStamp}, pts);
    EXPECT_EQ(uint64_t{info.timeStamp}, pts);
  }
  // The last picture is at 7.96 s, so this target is out of range and the seek fails.
  EXPECT_EQ(FENU_FESeekIFrame(h, kFirst + 8000000), 1);
  // Key-frame steps: slot 6 forward, slot 7 backward by the back distances.
  EXPECT_EQ(FENU_FESeekBegin(h), 0);
  FrameRecord frame{}, info{};
  // The first call returns the key frame at the start position itself, so eight calls cover
  // seconds 0 to 7.
  for (uint64_t second = 0; second < 8; ++second) {
    ASSERT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 0);
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst + second * 1000000);
    EXPECT_EQ(info.length, 72u);
  }
  // No key frame follows the one at 7 s.
  EXPECT_EQ(FENU_FEBackwardIFrame(h, &frame, &info), 1);
  // Ends the stepping mode and makes the key frame at 7 s the current position, from which the
  // walk back begins.
  ASSERT_EQ(FENU_FEReadFrame(h, &frame, &info), 0);
  EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst + 7000000);
  // Testing before the decrement runs the body for 6 down to 0 and ends the loop without depending
  // on a negative value, which an unsigned counter cannot have.
  for (uint64_t second = 7; second-- > 0;) {
    if (second == 6) {
      ASSERT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 0);  // first call: this key frame
    }
    ASSERT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 0);
    EXPECT_EQ(uint64_t{frame.timeStamp}, kFirst + second * 1000000);
  }
  // The first key frame has nothing before it, so the step fails instead of repeating it.
  EXPECT_EQ(FENU_FEForwardIFrame(h, &frame, &info), 1);
  FENU_FECloseFile(h);
}

TEST_F(H264, NamesAndDeviceTags) {
  // The policy's rates are asserted in ulko_policy_test.cpp.
  for (char rate : {'y', '~', '!', '`', 'a', '\x7f'}) {
    std::string name = fs::path(Path(0, 0)).filename().string();
    // Index 24 counts from the start of the bare name, so the folder has to be stripped first.
    name[24] = rate;
    const fs::path path = fs::path(getenv("HOME")) / "rates" / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(Path(0, 0), path, fs::copy_options::overwrite_existing);
    std::vector<ChannelSetRecord> sets;
    EXPECT_EQ(FENU_CheckFileName(path.c_str()), 0);
    // The name's rate reaches the player through the policy; the open file keeps 25.
    FENU_HANDLE h = nullptr;
    ASSERT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &h), 0);
    FileInfo info{};
    FENU_FEGetFileInfo(h, &info);
    EXPECT_EQ(info.framesPerSecond, 25);
    FENU_FECloseFile(h);
  }
  // Case does not matter in the tag. Twelve bytes are replaced and the zero behind them stays,
  // which the comparison includes.
  const std::string lower = Variant(
      "lower", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 80, "tvb_cam_20yy", 12); });
  FENU_HANDLE h = nullptr;
  ASSERT_EQ(FENU_FEOpenFile(lower.c_str(), 0, nullptr, 0, 0, &h), 0);
  FENU_FECloseFile(h);
  // The last two characters are compared literally: YY is no placeholder for a year, so 99 is
  // refused.
  const std::string other = Variant(
      "other", [](std::vector<uint8_t>& b) { std::memcpy(b.data() + 80, "TVB_CAM_2099", 12); });
  EXPECT_EQ(FENU_FEOpenFile(other.c_str(), 0, nullptr, 0, 0, &h), 1);
}

TEST_F(H264, SurvivesDamage) {
  FENU_HANDLE h = nullptr;
  // A tail cut inside a frame, with the header's end offset cleared.
  const std::string cut = Variant("cut", [](std::vector<uint8_t>& b) {
    // Frames in the lost 300 bytes are gone, but those before them must still be read, hence the
    // range instead of an exact count.
    b.erase(b.end() - 300, b.end());
    std::memset(b.data() + 68, 0, 4);
  });
  const std::vector<ReadFrame> cutFrames = ReadFile(cut);
  EXPECT_GT(cutFrames.size(), 90u);
  EXPECT_LT(cutFrames.size(), 100u);

  // An end offset beyond the file: the file's end counts.
  const std::string beyond = Variant("beyond", [](std::vector<uint8_t>& b) {
    const uint32_t end = static_cast<uint32_t>(b.size() * 3);
    std::memcpy(b.data() + 68, &end, 4);
  });
  EXPECT_EQ(ReadFile(beyond).size(), 100u);

  // Garbage between frames, with bytes that look like a huge frame.
  const std::string garbage = Variant("garbage", [](std::vector<uint8_t>& b) {
    std::vector<uint8_t> junk(5000, 0x5A);
    // Read as a frame header, this announces 0xFFFFFFF0 bytes of video and 65535 of info. With the
    // 24-byte header that is 4295032839, which would shrink to 65543 in 32 bits and pass for a
    // plausible length.
    const uint8_t fake[16] = {'0',  '1',  'i',  'p',  0,    0,    0, 0,
                              0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    std::memcpy(junk.data() + 1000, fake, sizeof(fake));
    // The junk goes in right behind the first frame and moves all later frames by 5000 bytes, so
    // the end offset in the header no longer fits and is cleared.
    b.insert(b.begin() + kFramesStart + FirstFrameLength(b), junk.begin(), junk.end());
    std::memset(b.data() + 68, 0, 4);
  });
  EXPECT_EQ(ReadFile(garbage).size(), 100u);

  // A real frame whose video length is made near 2^32: skipped, the rest read.
  const std::string huge = Variant("huge", [](std::vector<uint8_t>& b) {
    // Adding the 24-byte header in 32 bits would wrap this length to 16.
    const uint32_t length = 0xFFFFFFF8;
    std::memcpy(b.data() + kFramesStart + FirstFrameLength(b) + 8, &length, 4);
  });
  const std::vector<ReadFrame> hugeFrames = ReadFile(huge);
  EXPECT_GE(hugeFrames.size(), 98u);
  // The last picture proves that reading found its way back and went on to the end.
  EXPECT_EQ(hugeFrames.back().timeStamp, kFirst + 49 * kFrameMicros);

  // An info block shorter than the device layout: only its bytes are read.
  const std::string shortInfo = Variant("shortinfo", [](std::vector<uint8_t>& b) {
    // Twenty bytes end before the longitude fraction and the heading, so the position must come
    // out as not valid.
    const uint16_t info = 20;
    uint16_t old;
    std::memcpy(&old, b.data() + kFramesStart + 12, 2);
    uint32_t video;
    std::memcpy(&video, b.data() + kFramesStart + 8, 4);
    // Moving the difference to the video length keeps the frame's total size, so the next frame is
    // still found where it was.
    video += old - info;  // the rest of the old block now counts as video
    std::memcpy(b.data() + kFramesStart + 8, &video, 4);
    std::memcpy(b.data() + kFramesStart + 12, &info, 2);
  });
  const std::vector<ReadFrame> shortFrames = ReadFile(shortInfo);
  ASSERT_FALSE(shortFrames.empty());
  ASSERT_TRUE(shortFrames[0].hasInfo);
  // Only the GPS part remains, because the sensor bytes at 40 to 43 lie outside the block.
  EXPECT_EQ(shortFrames[0].info.size(), 48u);
  EXPECT_EQ(GpsOf(shortFrames[0].info).valid, 0);

  // One video frame: one time stamp, no division by zero.
  const std::string single = Variant("single", [](std::vector<uint8_t>& b) {
    // Cuts the file directly behind its first frame, so the first and last time stamps are the
    // same.
    b.resize(kFramesStart + FirstFrameLength(b));
    std::memset(b.data() + 68, 0, 4);
  });
  ASSERT_EQ(FENU_FEOpenFile(single.c_str(), 0, nullptr, 0, 0, &h), 0);
  FileInfo info{};
  FENU_FEGetFileInfo(h, &info);
  EXPECT_EQ(info.durationMs, 0u);
  // With a span of zero the estimate is the start of the frame area, where the only key frame
  // lies.
  EXPECT_EQ(FENU_FESeekIFrameAndGetPts(h, kFirst), kFirst);
  EXPECT_EQ(ReadAll(h).size(), 1u);
  FENU_FECloseFile(h);

  // Ten bytes of frame area cannot hold a 24-byte video header, so no time stamp is found and the
  // open fails.
  const std::string headerOnly =
      Variant("header", [](std::vector<uint8_t>& b) { b.resize(kFramesStart + 10); });
  EXPECT_EQ(FENU_FEOpenFile(headerOnly.c_str(), 0, nullptr, 0, 0, &h), 1);
  // Shorter than the 592-byte header, so the header read fails before any tag is compared.
  const std::string tiny = Variant("tiny", [](std::vector<uint8_t>& b) { b.resize(90); });
  EXPECT_EQ(FENU_FEOpenFile(tiny.c_str(), 0, nullptr, 0, 0, &h), 1);
}

}  // namespace
