// A generated medium read back through the real plug-ins and the _KAMU_*
// exports, in every format: the sound a conversion decodes, the speed,
// position and acceleration that playing hands to the program, and the
// pictures the plug-ins read, long key frames among them, are what the
// generator was asked to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/soft_display.h"
#include "engine/fenu.h"
#include "engine/fenu_mgr.h"
#include "engine/kamu.h"
#include "engine/kamu_convert.h"
#include "platform/window/offscreen_window.h"
#include "plugins/framework/info_block.h"
#include "tools/medium/channel_source.h"
#include "tools/medium/medium_generator.h"
#include "tools/medium/tests/tone_analysis.h"
#include "tools/medium/voice_encoder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 3;
constexpr int kChannels = 2;  // an even and an odd one: every sound coding

const std::vector<std::string> kFormats{"grec", "h264", "264", "avi", "krel"};

// The sound track of a file as 8 kHz mono samples, decoded by ffmpeg.
std::vector<int16_t> DecodedSound(const std::string& path) {
  const std::string command =
      "ffmpeg -nostdin -v error -i '" + path + "' -map 0:a:0 -f s16le -ac 1 -ar 8000 - 2>/dev/null";
  std::vector<int16_t> samples;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return samples;
  int16_t buffer[4096];
  for (size_t n; (n = fread(buffer, sizeof(int16_t), 4096, pipe)) > 0;)
    samples.insert(samples.end(), buffer, buffer + n);
  pclose(pipe);
  return samples;
}

// Where the last video packet of a file ends, in seconds, as ffprobe reads it.
double VideoSeconds(const std::string& path) {
  const std::string command =
      "ffprobe -v error -select_streams v:0 -show_entries packet=dts_time,duration_time"
      " -of csv=p=0 '" +
      path + "' 2>/dev/null | tail -n 1";
  char line[256] = {};
  if (FILE* pipe = popen(command.c_str(), "r")) {
    if (!fgets(line, sizeof(line), pipe)) line[0] = '\0';
    pclose(pipe);
  }
  const char* comma = std::strchr(line, ',');
  return comma ? std::atof(line) + std::atof(comma + 1) : 0;
}

struct ConvertEnd {
  std::mutex mutex;
  std::condition_variable changed;
  int value = -1;

  static void Callback(int kind, int value, void* user) {
    if (kind == 0) return;  // progress
    auto* self = static_cast<ConvertEnd*>(user);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->value = value;
    self->changed.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> hold(mutex);
    return changed.wait_for(hold, std::chrono::seconds(60), [this] { return value >= 0; });
  }
};

using PathSlots = std::vector<std::array<char, MAX_PATH>>;

// The paths of a group's recordings, channel by channel.
PathSlots Slots(const std::vector<GeneratedRecording>& group) {
  PathSlots table(group.size(), std::array<char, MAX_PATH>{});
  for (size_t i = 0; i < group.size(); ++i)
    std::strncpy(table[i].data(), group[i].path.c_str(), MAX_PATH - 1);
  return table;
}

// Converts the whole group, keeping the sound of one channel; true when
// the conversion ended well.
bool ConvertWithSoundOf(const std::vector<GeneratedRecording>& group, int audioChannel,
                        const std::string& out) {
  const PathSlots table = Slots(group);
  const int n = static_cast<int>(group.size());
  std::vector<int> channels(n), widths(n), heights(n);
  for (int i = 0; i < n; ++i) channels[i] = i;
  CAVConvert* handle = nullptr;
  if (_KAMU_OpenConvert(nullptr, reinterpret_cast<const char(*)[260]>(table.data()),
                        channels.data(), n, 0, audioChannel, nullptr, 0, widths.data(),
                        heights.data(), &handle) != 0) {
    return false;
  }
  ConvertEnd end;
  _KAMU_SetConvertCallBack(handle, &end, &ConvertEnd::Callback);
  const bool ok = _KAMU_StartConvert(handle, 0, kSeconds * 1000, out.c_str(), 0) == 0 &&
                  end.Wait() && end.value == 0;
  _KAMU_CloseConvert(handle);
  return ok;
}

// One info block as the engine handed it to the program.
struct DeliveredInfo {
  int channel;
  uint64_t timeStamp;
  std::vector<uint8_t> block;
};

// Plays a group to its end at the fastest rate and keeps every info block.
class InfoCollector {
 public:
  explicit InfoCollector(const std::vector<GeneratedRecording>& group) : paths_(Slots(group)) {
    for (size_t i = 0; i < group.size(); ++i) {
      windows_.push_back(std::make_unique<OffscreenWindow>(0, 0, 176, 144));
      handles_.push_back(windows_.back().get());
      channels_.push_back(static_cast<int>(i));
    }
  }
  ~InfoCollector() {
    if (play_) _KAMU_CloseFile(play_);
  }

  bool PlayToEnd() {
    if (_KAMU_OpenFile(nullptr, reinterpret_cast<const char(*)[MAX_PATH]>(paths_.data()),
                       channels_.data(), handles_.data(), static_cast<int>(paths_.size()), nullptr,
                       0, 0, &play_) != 0) {
      return false;
    }
    _KAMU_SetBFrameCallBack(play_, this, &InfoCollector::OnInfo);
    _KAMU_SetEndCallBack(play_, this, &InfoCollector::OnEnd);
    _KAMU_SetPlayRate(play_, 4);
    if (_KAMU_Play(play_) != 0) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    _KAMU_Stop(play_);
    return ended_;
  }

  std::vector<DeliveredInfo> infos() {
    std::lock_guard<std::mutex> hold(mutex_);
    return infos_;
  }

 private:
  static int OnInfo(int channel, const InfoBlockHeader* block, int length, unsigned low,
                    unsigned high, void* user) {
    auto* self = static_cast<InfoCollector*>(user);
    const auto* bytes = reinterpret_cast<const uint8_t*>(block);
    std::lock_guard<std::mutex> hold(self->mutex_);
    self->infos_.push_back({channel, (uint64_t{high} << 32) | low,
                            std::vector<uint8_t>(bytes, bytes + std::max(length, 0))});
    return 0;
  }
  static int OnEnd(int, void* user) {
    static_cast<InfoCollector*>(user)->ended_ = true;
    return 0;
  }

  PathSlots paths_;
  std::vector<std::unique_ptr<OffscreenWindow>> windows_;
  std::vector<HWND> handles_;
  std::vector<int> channels_;
  CMulPlay* play_ = nullptr;
  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::vector<DeliveredInfo> infos_;
};

// The pictures a recording was written with, in order: its channel's
// content made once more.
std::vector<MediumFrame> WrittenPictures(const RecordingInfo& info) {
  std::vector<MediumFrame> pictures;
  CChannelSource source;
  std::string error;
  EXPECT_TRUE(source.Open(info, &error)) << error;
  for (MediumFrame frame; source.Next(frame, &error);) {
    if (frame.kind == MediumFrame::Kind::kVideo) pictures.push_back(std::move(frame));
  }
  EXPECT_EQ(error, "");
  return pictures;
}

struct ReadPicture {
  uint32_t type;
  uint64_t timeStamp;
  std::vector<uint8_t> data;
};

// The pictures a recording gives, read frame by frame through the plug-in
// that takes its name.
std::vector<ReadPicture> ReadPictures(const std::string& path) {
  std::vector<ReadPicture> pictures;
  char plugin[kPluginFileNameSize] = {};
  int error = 0;
  EXPECT_EQ(CFenuMgr::GetInstance()->CheckFileName(path.c_str(), plugin), 0) << path;
  const std::unique_ptr<CFenu> file =
      CFenuMgr::GetInstance()->OpenRecording(plugin, path.c_str(), 0, nullptr, 0, 0, &error);
  if (!file) {
    ADD_FAILURE() << path << " does not open: " << error;
    return pictures;
  }
  for (FrameRecord frame{}, info{}; file->ReadFrame(&frame, &info) == 0;) {
    if (frame.type == kFrameKeyVideo || frame.type == kFrameVideo) {
      pictures.push_back({frame.type, frame.timeStamp,
                          std::vector<uint8_t>(frame.data, frame.data + frame.length)});
    }
  }
  return pictures;
}

class MediumReadBackTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Pictures are drawn without presenting them.
    vexo::DisplayCaps drawOnly;
    drawOnly.present = false;
    vexo::CSoftDisplay::SetDeviceCaps(drawOnly);
    ASSERT_EQ(_KAMU_Initialize(), 0);
    CFenuMgr::GetInstance()->LoadPluginsFrom(std::string(TARNVIEW_BIN_DIR) + "/");
    root_ = new std::string(
        (fs::temp_directory_path() / ("medium-readback-" + std::to_string(getpid()))).string());
    MediumOptions options;
    options.root = *root_;
    options.channels = kChannels;
    options.seconds = kSeconds;
    // Two periods: ".grec" writes its info frames in one layout in even
    // periods and in the other in odd ones.
    options.periods = 2;
    options.width = 176;
    options.height = 144;
    options.formats = kFormats;
    result_ = new MediumResult;
    std::string error;
    ASSERT_TRUE(GenerateMedium(options, *result_, &error)) << error;
  }
  static void TearDownTestSuite() {
    _KAMU_UnInitialize();
    vexo::CSoftDisplay::SetDeviceCaps(vexo::DisplayCaps{});
    CFenuMgr::DestroyInstance();
    if (root_) fs::remove_all(*root_);
    delete root_;
    delete result_;
    root_ = nullptr;
    result_ = nullptr;
  }

  // The recordings of one period in one format, by channel.
  static std::vector<GeneratedRecording> Period(const std::string& format, int period) {
    std::vector<GeneratedRecording> out(kChannels);
    for (const GeneratedRecording& r : result_->recordings) {
      if (r.format == format && r.info.period == period) out[r.info.channel] = r;
    }
    return out;
  }

  static std::string* root_;
  static MediumResult* result_;
};

std::string* MediumReadBackTest::root_ = nullptr;
MediumResult* MediumReadBackTest::result_ = nullptr;

// Each channel's sound lasts as long as the recording and is its own tone:
// a decoder that does not fit the blocks gives noise of another length.
TEST_F(MediumReadBackTest, SoundKeepsItsLengthAndTone) {
  for (const std::string& format : kFormats) {
    const std::vector<GeneratedRecording> group = Period(format, 0);
    for (int channel = 0; channel < kChannels; ++channel) {
      SCOPED_TRACE(format + " channel " + std::to_string(channel));
      const std::string out = *root_ + "/" + format + std::to_string(channel) + ".avi";
      ASSERT_TRUE(ConvertWithSoundOf(group, channel, out));
      // As long as the converted pictures, which end with the recording (an
      // indexed ".grec" ends its playable span at its last key frame).
      const std::vector<int16_t> sound = DecodedSound(out);
      const double pictures = VideoSeconds(out);
      EXPECT_GT(pictures, kSeconds - 1.0);
      EXPECT_LT(pictures, kSeconds + 0.1);
      EXPECT_NEAR(static_cast<double>(sound.size()) / kVoiceSampleRate, pictures, 0.1);
      EXPECT_NEAR(StrongestFrequency(sound), VoiceToneHz(channel), 5);
      // A tone on for half of every second keeps half its power at its own
      // frequency, the rest beside it; noise keeps next to none there.
      double total = 0;
      for (int16_t x : sound) total += static_cast<double>(x) * x;
      EXPECT_GT(2 * PowerAt(sound, VoiceToneHz(channel)) / sound.size() / total, 0.3);
    }
  }
}

// Every info block carries the speed in hundredths of a km/h in its GPS
// record and its status record alike, the position, and acceleration in G
// within the chart's +-2G.
TEST_F(MediumReadBackTest, TelemetryIsWhatTheVehicleDid) {
  for (const std::string& format : kFormats) {
    for (int period = 0; period < 2; ++period) {
      SCOPED_TRACE(format + " period " + std::to_string(period));
      const std::vector<GeneratedRecording> group = Period(format, period);
      InfoCollector collector(group);
      ASSERT_TRUE(collector.PlayToEnd());
      const std::vector<DeliveredInfo> infos = collector.infos();
      // One info frame a second, the first with the first picture.
      EXPECT_GE(infos.size(), static_cast<size_t>(kSeconds - 1));
      for (const DeliveredInfo& info : infos) {
        const RecordingInfo& recording = group[info.channel].info;
        // ".264" and ".avi" count time from the start of the recording.
        const bool fromStart = format == "264" || format == "avi";
        const uint64_t at = info.timeStamp + (fromStart ? recording.firstTimeStamp : 0);
        const TelemetrySample want = SampleTelemetry(at / 1e6, period, recording.alarm);
        InfoBlockParts parts;
        ASSERT_TRUE(SplitInfoBlock(info.block, parts));
        ASSERT_TRUE(parts.gps.has_value());
        const GpsRecord gps = *parts.gps;
        EXPECT_EQ(gps.valid, 1);
        EXPECT_EQ(gps.speedUnit, 0);
        EXPECT_EQ(gps.speed, want.speed);
        // The map popup reads hundredths: the vehicle's 1.6 km circle in ten
        // minutes.
        EXPECT_NEAR(gps.speed / 100.0, 1.6 * 2 * M_PI / 10 * 60, 0.01);
        // ".h264" writes minute fractions as decimal digits, which cannot
        // hold fractions below a tenth of a minute.
        const double tolerance = format == "h264" ? 0.1 / 60 : 1e-6;
        EXPECT_NEAR(gps.latitude, want.latitude, tolerance);
        EXPECT_NEAR(gps.longitude, want.longitude, tolerance);
        if (parts.status) {
          EXPECT_EQ(parts.status->speed, want.speed);
        }
        if (parts.sensor) {
          const SensorRecord sensor = *parts.sensor;
          const int16_t got[3] = {sensor.x, sensor.y, sensor.z};
          // ".h264" holds a byte an axis and no scale.
          EXPECT_EQ(sensor.scale, format == "h264" ? 0 : want.sensorScale);
          for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(got[axis], want.sensor[axis], 1) << "axis " << axis;
            EXPECT_LE(std::abs(got[axis]), 2 * want.sensorScale) << "axis " << axis;
          }
        }
      }
    }
  }
}

// Key frames longer than the readers' first buffers, up to the longest the
// generator fills, come back whole through every format's plug-in, frame by
// frame, with the time stamps they were written with.
TEST_F(MediumReadBackTest, LongKeyFramesComeBackWhole) {
  const struct {
    int keyFrameBytes;
    int seconds;
  } cases[] = {{600000, 2}, {2000000, 1}, {kMaxKeyFrameBytes, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyFrameBytes);
    MediumOptions options;
    options.root = *root_ + "/long-" + std::to_string(c.keyFrameBytes);
    options.channels = 1;
    options.periods = 1;
    options.seconds = c.seconds;
    options.width = 704;
    options.height = 576;
    options.keyFrameBytes = c.keyFrameBytes;
    options.formats = kFormats;
    MediumResult result;
    std::string error;
    ASSERT_TRUE(GenerateMedium(options, result, &error)) << error;
    ASSERT_EQ(result.recordings.size(), kFormats.size());
    const std::vector<MediumFrame> written = WrittenPictures(result.recordings.front().info);
    ASSERT_EQ(written.front().data.size(), static_cast<size_t>(c.keyFrameBytes));
    for (const GeneratedRecording& recording : result.recordings) {
      SCOPED_TRACE(recording.format);
      const std::vector<ReadPicture> read = ReadPictures(recording.path);
      ASSERT_EQ(read.size(), written.size());
      // ".264" and ".avi" count time from the start of the recording.
      const bool fromStart = recording.format == "264" || recording.format == "avi";
      const uint64_t start = fromStart ? recording.info.firstTimeStamp : 0;
      // ".264" keeps the devices' watermark word behind each picture.
      const size_t watermark = recording.format == "264" ? 4 : 0;
      for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].type, written[i].key ? kFrameKeyVideo : kFrameVideo);
        EXPECT_EQ(read[i].timeStamp + start, written[i].timeStamp);
        const std::vector<uint8_t>& picture = written[i].data;
        ASSERT_EQ(read[i].data.size(), picture.size() + watermark);
        // Compared, not printed: a picture holds up to 16 MiB.
        EXPECT_TRUE(std::equal(picture.begin(), picture.end(), read[i].data.begin()));
      }
    }
    fs::remove_all(options.root);
  }
}

}  // namespace
