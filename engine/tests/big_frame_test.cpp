// Recordings whose key frames are larger than a plug-in's frame buffer once
// was (512,000 bytes) and larger than a channel's whole video queue
// (1,536,000 bytes), as cameras of 1080p and 2160p write them: played and
// converted through the _KAMU_* exports with the real plug-ins, every
// picture is presented and every frame converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/kamu_convert.h"
#include "engine/tests/ffmpeg_checks.h"
#include "engine/tests/play_group.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 2;
// Past the plug-ins' old frame limit, and past the whole video queue.
constexpr int kKeyFrameSizes[] = {600000, 2000000};

std::vector<std::string> PathsOf(const std::vector<GeneratedRecording>& recordings) {
  std::vector<std::string> paths;
  for (const GeneratedRecording& r : recordings) paths.push_back(r.path);
  return paths;
}

// Converts one recording into out; the end report's value (0: it reached its
// end), or -1 when it did not start or end within two minutes.
int Convert(const std::string& path, int codec, const std::string& out) {
  struct End {
    std::mutex mutex;
    std::condition_variable reached;
    int value = -1;
  } end;
  char paths[1][260] = {};
  path.copy(paths[0], sizeof(paths[0]) - 1);
  const int channel = 0;
  int width = 0, height = 0;
  CAVConvert* handle = nullptr;
  if (_KAMU_OpenConvert(nullptr, paths, &channel, 1, codec, 0, nullptr, 0, &width, &height,
                        &handle) != 0) {
    return -1;
  }
  _KAMU_SetConvertCallBack(handle, &end, [](int kind, int value, void* user) {
    auto* self = static_cast<End*>(user);
    if (kind != 1) return;
    std::lock_guard<std::mutex> hold(self->mutex);
    self->value = value;
    self->reached.notify_all();
  });
  int value = -1;
  if (_KAMU_StartConvert(handle, 0, kSeconds * 1000, out.c_str(), 0) == 0) {
    std::unique_lock<std::mutex> hold(end.mutex);
    end.reached.wait_for(hold, std::chrono::minutes(2), [&] { return end.value >= 0; });
    value = end.value;
  }
  _KAMU_CloseConvert(handle);
  return value;
}

class BigFrameTest : public testing::Test {
 protected:
  // For each key-frame size, one 704 x 576 channel in every format.
  static void SetUpTestSuite() {
    ASSERT_TRUE(StartPlaying());
    for (const int bytes : kKeyFrameSizes) {
      MediumOptions options;
      options.channels = 1;
      options.seconds = kSeconds;
      options.periods = 1;
      options.width = 704;
      options.height = 576;
      options.formats = {"264", "avi", "krel", "grec", "h264"};
      options.keyFrameBytes = bytes;
      media_[bytes] = Generate("keys-" + std::to_string(bytes), options).release();
    }
  }
  static void TearDownTestSuite() {
    for (auto& [bytes, medium] : media_) {
      if (medium) fs::remove_all(medium->root);
      delete medium;
    }
    media_.clear();
    StopPlaying();
  }
  void SetUp() override {
    if (CFenuMgr::GetInstance()->Count() < 4) GTEST_SKIP() << "plug-ins are not built";
    for (const auto& [bytes, medium] : media_) ASSERT_TRUE(medium) << bytes;
  }

  static const std::vector<GeneratedRecording>& Recordings(int keyFrameBytes) {
    return media_.at(keyFrameBytes)->result.recordings;
  }

  static std::map<int, Medium*> media_;
};

std::map<int, Medium*> BigFrameTest::media_;

// Every format's recording plays as one channel of a group, beside those
// of the formats on the same time scale: ".264" and ".avi" recordings count
// time from their start, the others from 1970. Snapshots come out first. At
// normal speed every picture is drawn, and in GDI mode each drawing is
// reported, so the pictures reported count the pictures presented.
TEST_F(BigFrameTest, PlayingPresentsEveryPicture) {
  for (const int bytes : kKeyFrameSizes) {
    for (const std::set<std::string>& formats :
         {std::set<std::string>{"264", "avi"}, std::set<std::string>{"grec", "h264", "krel"}}) {
      SCOPED_TRACE("key frames of " + std::to_string(bytes) + " bytes");
      std::vector<GeneratedRecording> recordings;
      for (const GeneratedRecording& r : Recordings(bytes)) {
        if (formats.count(r.format)) recordings.push_back(r);
      }
      // Each recording holds channel 0 alone.
      Group group(PathsOf(recordings), std::vector<int>(recordings.size(), 0));
      ASSERT_EQ(group.Open(), 0);
      ASSERT_EQ(_KAMU_GetCount(group.play_), static_cast<int>(recordings.size()));
      // The first channel's pictures at its start and at its second key frame.
      for (const int ms : {-1, 1000}) {
        const std::string bmp = fs::path(recordings[0].path).parent_path() / "snapshot.bmp";
        fs::remove(bmp);
        ASSERT_EQ(ms < 0 ? _KAMU_GetFirstFrameBmp(group.play_, bmp.c_str())
                         : _KAMU_GetFrameBmp(group.play_, ms, bmp.c_str()),
                  0)
            << recordings[0].format << " snapshot at " << ms << " ms";
        EXPECT_EQ(fs::file_size(bmp), 54u + 704 * 3 * 576);
      }
      group.Watch();
      ASSERT_EQ(_KAMU_Play(group.play_), 0);
      ASSERT_TRUE(WaitFor([&] { return group.ends > 0; })) << "no end report";
      // Closing joins the readers: every picture they present is reported.
      group.Close();
      std::map<int, std::set<uint64_t>> presented;
      for (const Shown& s : group.shown()) presented[s.channel].insert(s.timeStamp);
      for (size_t c = 0; c < recordings.size(); ++c) {
        EXPECT_EQ(presented[static_cast<int>(c)].size(),
                  static_cast<size_t>(recordings[c].videoFrames))
            << recordings[c].format;
      }
    }
  }
}

TEST_F(BigFrameTest, ConvertingKeepsEveryFrame) {
  for (const int bytes : kKeyFrameSizes) {
    for (const int codec : {0, 1}) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes, " + (codec == 0 ? "copied" : "re-encoded"));
      const GeneratedRecording& source = *std::find_if(
          Recordings(bytes).begin(), Recordings(bytes).end(),
          [](const GeneratedRecording& r) { return r.format == "avi"; });
      const std::string out =
          fs::path(source.path).parent_path() / ("out-" + std::to_string(codec) + ".avi");
      ASSERT_EQ(Convert(source.path, codec, out), 0);
      EXPECT_EQ(DecodedVideoFrames(out), source.videoFrames);
      EXPECT_EQ(DecodeErrors(out), "");
      if (codec == 0) {
        EXPECT_TRUE(VideoBytes(out) == VideoBytes(source.path));
      }
    }
  }
}

}  // namespace
