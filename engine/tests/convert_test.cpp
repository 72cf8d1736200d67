// Conversion through its exports over generated ".avi" recordings and the
// real plug-ins; every output is checked with ffprobe and ffmpeg.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/fenu_mgr.h"
#include "engine/kamu_convert.h"
#include "engine/tests/ffmpeg_checks.h"
#include "engine/tests/shell_output.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 3;
constexpr int kFps = 25;
constexpr int kFrames = kSeconds * kFps;
// ".avi" recordings declare G.726 sound: the generator gives their odd
// channels (this one and 1) 40 kbit/s, their even ones 16 kbit/s.
constexpr int kG726Channel = 3;

// key=value lines of ffprobe for one stream ("v:0", "a:0").
std::map<std::string, std::string> Probe(const std::string& path, const std::string& stream) {
  const std::string out =
      Shell("ffprobe -v error -select_streams " + stream +
            " -show_entries stream=codec_name,width,height,nb_frames,sample_rate,channels"
            " -show_entries format=format_name -of default=nw=1 " +
            Quote(path));
  std::map<std::string, std::string> fields;
  size_t at = 0;
  for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = out.substr(at, end - at);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

// Seconds of one stream ("v:0", "a:0") as ffprobe reads them: where its
// last packet ends.
double StreamSeconds(const std::string& path, const std::string& stream) {
  const std::string last = Shell("ffprobe -v error -select_streams " + stream +
                                 " -show_entries packet=dts_time,duration_time -of csv=p=0 " +
                                 Quote(path) + " | tail -n 1");
  const size_t comma = last.find(',');
  if (comma == std::string::npos) return 0;
  return std::atof(last.c_str()) + std::atof(last.c_str() + comma + 1);
}

// Mean PSNR of one mosaic cell against a source scaled to the cell.
double CellPsnr(const std::string& out, const std::string& source, int width, int height, int x,
                int y) {
  const std::string graph = "[0:v]crop=" + std::to_string(width) + ":" + std::to_string(height) +
                            ":" + std::to_string(x) + ":" + std::to_string(y) +
                            "[a];[1:v]scale=" + std::to_string(width) + ":" +
                            std::to_string(height) + ":flags=bilinear[b];[a][b]psnr";
  const std::string log = Shell("ffmpeg -nostdin -i " + Quote(out) + " -i " + Quote(source) +
                                " -lavfi '" + graph + "' -f null - 2>&1");
  const size_t at = log.find("average:");
  return at == std::string::npos ? 0 : std::atof(log.c_str() + at + 8);
}

// The luma of one cell of the picture shown at `seconds`, a byte a pixel.
std::string CellLuma(const std::string& path, double seconds, int width, int height, int x, int y) {
  return Shell("ffmpeg -nostdin -v error -ss " + std::to_string(seconds) + " -i " + Quote(path) +
               " -frames:v 1 -vf crop=" + std::to_string(width) + ":" + std::to_string(height) +
               ":" + std::to_string(x) + ":" + std::to_string(y) + " -pix_fmt gray -f rawvideo -");
}

double MeanLevel(const std::string& luma) {
  double sum = 0;
  for (const char c : luma) sum += static_cast<uint8_t>(c);
  return luma.empty() ? -1 : sum / static_cast<double>(luma.size());
}

double MeanDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sum += std::abs(static_cast<int>(static_cast<uint8_t>(a[i])) - static_cast<uint8_t>(b[i]));
  }
  return sum / static_cast<double>(a.size());
}

struct Report {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> progress;
  int endValue = -1;
  bool pauseAtFirstProgress = false;
  bool paused = false;
  bool proceed = false;

  static void Callback(int kind, int value, void* user) {
    auto* self = static_cast<Report*>(user);
    std::unique_lock<std::mutex> hold(self->mutex);
    if (kind == 0) {
      self->progress.push_back(value);
      if (self->pauseAtFirstProgress && !self->paused) {
        self->paused = true;
        self->changed.notify_all();
        self->changed.wait(hold, [self] { return self->proceed; });
      }
    } else {
      self->endValue = value;
      self->changed.notify_all();
    }
  }
  int WaitForEnd() {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [this] { return endValue >= 0; });
    return endValue;
  }
};

class ConvertTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string bin = std::string(TARNVIEW_BIN_DIR) + "/";
    if (!fs::exists(bin + "libfenu_asfavi.so")) return;
    CFenuMgr::GetInstance()->LoadPluginsFrom(bin);
    std::string pattern = (fs::temp_directory_path() / "convert-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = new std::string(pattern + "/");
    small_ = Generate("small", 10, 176, 144);
    large_ = Generate("large", 1, 352, 288);
  }
  static void TearDownTestSuite() {
    CFenuMgr::DestroyInstance();
    if (folder_) fs::remove_all(*folder_);
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override {
    if (!folder_) GTEST_SKIP() << "the plug-ins are not built";
  }

  // One recording per channel (".avi" unless told); every medium starts at
  // the same time, and its channels at the offsets given. Key frames are
  // filled up to keyFrameBytes when it is not 0.
  static std::vector<std::string> Generate(const std::string& name, int channels, int width,
                                           int height, const std::string& format = "avi",
                                           const std::vector<int>& startOffsetsMs = {},
                                           int keyFrameBytes = 0) {
    MediumOptions options;
    options.root = *folder_ + name;
    options.channels = channels;
    options.seconds = kSeconds;
    options.periods = 1;
    options.width = width;
    options.height = height;
    options.fps = kFps;
    options.formats = {format};
    options.startOffsetsMs = startOffsetsMs;
    options.keyFrameBytes = keyFrameBytes;
    MediumResult result;
    std::string error;
    EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
    std::vector<std::string> paths(channels);
    for (const GeneratedRecording& r : result.recordings) paths[r.info.channel] = r.path;
    return paths;
  }

  struct Job {
    std::vector<std::string> paths;
    int codec = 1;
    int audio = 0;
    int startMs = 0;
    int endMs = kSeconds * 1000;
  };

  // Opens the job; 0 with handle set, or the open result.
  int Open(const Job& job, CAVConvert** handle, std::vector<int>* widths = nullptr,
           std::vector<int>* heights = nullptr) {
    const int n = static_cast<int>(job.paths.size());
    paths_.assign(n > 0 ? n : 1, {});
    for (int i = 0; i < n; ++i) job.paths[i].copy(paths_[i].data(), 259);
    std::vector<int> channels(n > 0 ? n : 1), w(n > 0 ? n : 1), h(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) channels[i] = i;
    const int result = _KAMU_OpenConvert(
        nullptr, reinterpret_cast<const char(*)[260]>(paths_.data()), channels.data(), n, job.codec,
        job.audio, nullptr, 0, w.data(), h.data(), handle);
    if (widths) *widths = w;
    if (heights) *heights = h;
    return result;
  }

  // Converts the job into out; the end report's value.
  int Convert(const Job& job, const std::string& out, Report& report) {
    CAVConvert* handle = nullptr;
    if (Open(job, &handle) != 0) return -1;
    _KAMU_SetConvertCallBack(handle, &report, &Report::Callback);
    if (_KAMU_StartConvert(handle, job.startMs, job.endMs, out.c_str(), 0) != 0) {
      _KAMU_CloseConvert(handle);
      return -1;
    }
    const int value = report.WaitForEnd();
    _KAMU_CloseConvert(handle);
    return value;
  }

  std::string Out(const std::string& name) const { return *folder_ + name; }

  // PCM sound as long as the video, within one video frame.
  void ExpectPcmAudio(const std::string& path) {
    auto audio = Probe(path, "a:0");
    EXPECT_EQ(audio["codec_name"], "pcm_s16le");
    EXPECT_EQ(audio["sample_rate"], "8000");
    EXPECT_EQ(audio["channels"], "1");
    const double video = StreamSeconds(path, "v:0"), sound = StreamSeconds(path, "a:0");
    EXPECT_GT(video, 0);
    EXPECT_NEAR(sound, video, 1.0 / kFps) << "video " << video << " s, sound " << sound << " s";
  }

  static std::string* folder_;
  static std::vector<std::string> small_, large_;
  std::vector<std::array<char, 260>> paths_;
};

std::string* ConvertTest::folder_ = nullptr;
std::vector<std::string> ConvertTest::small_, ConvertTest::large_;

TEST_F(ConvertTest, CopyModeWritesTheFirstChannelsFramesUnchanged) {
  // Copying takes one channel even when several are given.
  Job job{{large_[0], small_[1]}, 0, 1};
  const std::string out = Out("copy.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  auto video = Probe(out, "v:0");
  EXPECT_EQ(video["format_name"], "avi");
  EXPECT_EQ(video["codec_name"], "h264");
  EXPECT_EQ(video["width"], "352");
  EXPECT_EQ(video["height"], "288");
  EXPECT_EQ(video["nb_frames"], std::to_string(kFrames));
  ExpectPcmAudio(out);
  EXPECT_EQ(DecodeErrors(out), "");
  const std::string copied = VideoBytes(out), source = VideoBytes(large_[0]);
  ASSERT_FALSE(source.empty());
  EXPECT_TRUE(copied == source) << copied.size() << " bytes against " << source.size();
  // Key frames carry the key flag in the index.
  const std::string keys =
      Shell("ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 " +
            Quote(out) + " | grep -c K");
  const std::string sourceKeys =
      Shell("ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 " +
            Quote(large_[0]) + " | grep -c K");
  EXPECT_EQ(keys, sourceKeys);
  ASSERT_FALSE(report.progress.empty());
  EXPECT_EQ(report.progress.front(), 0);
}

// Key frames filled to 450,000 bytes are copied and re-encoded like any
// other frame.
TEST_F(ConvertTest, KeyFramesNearThePlugInsLargestAreConverted) {
  constexpr int kKeyFrameBytes = 450000;
  const std::vector<std::string> source =
      Generate("large-keys", 1, 352, 288, "avi", {}, kKeyFrameBytes);
  ASSERT_GT(fs::file_size(source[0]), uint64_t{kSeconds} * kKeyFrameBytes)
      << "the key frames were not filled";
  for (const int codec : {0, 1}) {
    SCOPED_TRACE(codec == 0 ? "copied" : "re-encoded");
    Job job{{source[0]}, codec, 0};
    const std::string out = Out("large-keys-" + std::to_string(codec) + ".avi");
    Report report;
    ASSERT_EQ(Convert(job, out, report), 0);
    EXPECT_EQ(Probe(out, "v:0")["nb_frames"], std::to_string(kFrames));
    EXPECT_EQ(DecodeErrors(out), "");
    if (codec == 0) {
      EXPECT_TRUE(VideoBytes(out) == VideoBytes(source[0]));
    } else {
      EXPECT_GT(CellPsnr(out, source[0], 352, 288, 0, 0), 30.0);
    }
  }
}

TEST_F(ConvertTest, MosaicShowsEveryChannelInItsCell) {
  // The first channel is twice the cell size and is scaled into its cell.
  Job job{{large_[0], small_[1], small_[2], small_[3]}, 1, kG726Channel};
  const std::string out = Out("mosaic.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  auto video = Probe(out, "v:0");
  EXPECT_EQ(video["codec_name"], "mpeg4");
  EXPECT_EQ(video["width"], "352");
  EXPECT_EQ(video["height"], "288");
  EXPECT_EQ(video["nb_frames"], std::to_string(kFrames));
  ExpectPcmAudio(out);
  EXPECT_EQ(DecodeErrors(out), "");
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(CellPsnr(out, job.paths[i], 176, 144, 176 * (i % 2), 144 * (i / 2)), 30.0)
        << "channel " << i;
  }
  // Progress every 20 frames.
  EXPECT_EQ(report.progress.size(), static_cast<size_t>((kFrames + 19) / 20));
}

TEST_F(ConvertTest, TenChannelsAllFit) {
  Job job{small_, 1, 0};
  const std::string out = Out("ten.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  auto video = Probe(out, "v:0");
  EXPECT_EQ(video["width"], std::to_string(4 * 176));
  EXPECT_EQ(video["height"], std::to_string(3 * 144));
  for (int i : {0, 4, 9}) {
    EXPECT_GT(CellPsnr(out, small_[i], 176, 144, 176 * (i % 4), 144 * (i / 4)), 30.0)
        << "channel " << i;
  }
}

TEST_F(ConvertTest, RangeStartsAtItsKeyFrameAndEndsAtItsEnd) {
  Job job{{small_[0], small_[1]}, 1, 1, 1000, 2000};
  const std::string out = Out("range.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  ASSERT_FALSE(report.progress.empty());
  EXPECT_GE(report.progress.front(), 0);
  EXPECT_LE(report.progress.front(), 1000);
  EXPECT_LE(report.progress.back(), 2000);
  // From the key frame up to the range's end, without a frame at the end.
  const int frames = std::atoi(Probe(out, "v:0")["nb_frames"].c_str());
  EXPECT_EQ(frames, (2000 - report.progress.front()) * kFps / 1000);
  EXPECT_EQ(DecodeErrors(out), "");
  ExpectPcmAudio(out);
}

// Sound that starts a second after the picture: the first second of the
// file is silent and the recording's sound follows in step.
TEST_F(ConvertTest, SoundGapsBecomeSilenceInStepWithThePicture) {
  Job job{Generate("staggered", 2, 176, 144, "grec", {0, 1000}), 1, 1};
  const std::string out = Out("gap.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  ExpectPcmAudio(out);
  const std::string pcm =
      Shell("ffmpeg -nostdin -v error -i " + Quote(out) + " -map 0:a -f s16le -acodec pcm_s16le -");
  ASSERT_GE(pcm.size(), 2u * 16000);
  const auto loud = [&](size_t from, size_t to) {
    for (size_t i = from; i + 1 < to; i += 2) {
      if (pcm[i] != 0 || pcm[i + 1] != 0) return true;
    }
    return false;
  };
  EXPECT_FALSE(loud(0, 16000 - 640)) << "sound before its channel starts";
  EXPECT_TRUE(loud(16000 + 640, 2 * 16000)) << "the channel's sound is missing";
}

// Channels that start 0, 1 ms, 1 s and 3 s into the period, converted from
// 2 s to 5 s: past the first channel's end, the file covers the whole range,
// and each cell shows its channel's pictures where they belong and is dark
// before and after them.
TEST_F(ConvertTest, MosaicOfAStaggeredGroupCoversTheRange) {
  const std::vector<std::string> paths =
      Generate("staggered-mosaic", 4, 176, 144, "grec", {0, 1, 1000, 3000});
  Job job{paths, 1, 1, 2000, 5000};
  const std::string out = Out("staggered-mosaic.avi");
  Report report;
  ASSERT_EQ(Convert(job, out, report), 0);
  const double seconds = std::atof(
      Shell("ffprobe -v error -show_entries format=duration -of csv=p=0 " + Quote(out)).c_str());
  EXPECT_NEAR(seconds, 3.0, 1.0 / kFps + 0.001);
  EXPECT_EQ(DecodeErrors(out), "");
  ExpectPcmAudio(out);
  // File times are 2 s behind the range's: the first channel ends at 1 s,
  // the last one starts there.
  const auto cell = [&](int channel, double at) {
    std::string luma = CellLuma(out, at, 176, 144, 176 * (channel % 2), 144 * (channel / 2));
    EXPECT_EQ(luma.size(), 176u * 144) << "no picture at " << at << " s";
    return luma;
  };
  EXPECT_GT(MeanLevel(cell(0, 0.5)), 20.0) << "the first channel before its end";
  EXPECT_LT(MeanLevel(cell(0, 1.5)), 2.0) << "the first channel after its end";
  EXPECT_LT(MeanLevel(cell(3, 0.5)), 2.0) << "the last channel before its start";
  const std::string late = cell(3, 1.5), later = cell(3, 2.5);
  EXPECT_GT(MeanLevel(late), 20.0) << "the last channel after its start";
  EXPECT_GT(MeanDifference(late, later), 2.0) << "the last channel's pictures stand still";
}

// Stopping or closing while frames are written: the "stopped" report and a
// playable file of what was written.
TEST_F(ConvertTest, StopAndCloseDuringConversionLeaveAPlayableFile) {
  for (const bool close : {false, true}) {
    Job job{{small_[0], small_[1], small_[2], small_[3]}, 1, 0};
    CAVConvert* handle = nullptr;
    ASSERT_EQ(Open(job, &handle), 0);
    Report report;
    report.pauseAtFirstProgress = true;
    _KAMU_SetConvertCallBack(handle, &report, &Report::Callback);
    const std::string out = Out(close ? "closed.avi" : "stopped.avi");
    ASSERT_EQ(_KAMU_StartConvert(handle, 0, kSeconds * 1000, out.c_str(), 0), 0);
    EXPECT_EQ(_KAMU_StartConvert(handle, 0, kSeconds * 1000, out.c_str(), 0), 1);
    {
      std::unique_lock<std::mutex> hold(report.mutex);
      report.changed.wait(hold, [&] { return report.paused; });
      report.proceed = true;
      report.changed.notify_all();
    }
    if (close) {
      EXPECT_EQ(_KAMU_CloseConvert(handle), 0);
    } else {
      EXPECT_EQ(_KAMU_StopConvert(handle), 0);
      EXPECT_EQ(_KAMU_CloseConvert(handle), 0);
    }
    EXPECT_EQ(report.endValue, 1);
    auto video = Probe(out, "v:0");
    EXPECT_EQ(video["codec_name"], "mpeg4");
    const int frames = std::atoi(video["nb_frames"].c_str());
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, kFrames);
    EXPECT_EQ(DecodeErrors(out), "");
  }
}

// A folder with room for `room` bytes besides the files put there first: a
// small tmpfs of its own where the test may mount one, else the process's
// file size limit, which fails the writer's writes past `room` bytes in the
// same way.
class FullFolder {
 public:
  FullFolder(const std::string& path, size_t room, const std::map<std::string, std::string>& files)
      : path_(path) {
    size_t before = 0;
    for (const auto& [name, bytes] : files) before += bytes.size();
    fs::create_directories(path);
    // A mount namespace of this thread's own, so that the mount is seen by
    // the conversion thread and the tools it starts and by nobody else.
    static const bool ownMounts = unshare(CLONE_NEWNS) == 0 &&
                                  mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    const std::string size = "size=" + std::to_string(before + room);
    mounted_ = ownMounts && mount("tmpfs", path.c_str(), "tmpfs", 0, size.c_str()) == 0;
    for (const auto& [name, bytes] : files) std::ofstream(path + "/" + name) << bytes;
    if (mounted_) return;
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = room;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FullFolder() {
    if (mounted_) {
      umount2(path_.c_str(), MNT_DETACH);
    } else {
      setrlimit(RLIMIT_FSIZE, &saved_);
      signal(SIGXFSZ, SIG_DFL);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  rlimit saved_{};
};

// A write that fails because the disk is full ends the conversion with the
// failed report. An earlier file of the same name stays as it was and the
// partial file goes; where nothing stood before, the partial file is kept
// and plays up to where the writes failed.
TEST_F(ConvertTest, FullDiskFailsTheConversionAndKeepsAnEarlierFile) {
  constexpr size_t kRoom = 48 * 1024;
  const std::string earlierBytes(1024 * 1024, 'e');
  struct Case {
    const char* name;
    int codec;
    const char* codecName;
    bool earlier;
  };
  for (const Case& c : {Case{"mosaic", 1, "mpeg4", true}, Case{"mosaic", 1, "mpeg4", false},
                        Case{"copy", 0, "h264", true}, Case{"copy", 0, "h264", false}}) {
    SCOPED_TRACE(std::string(c.name) + (c.earlier ? " over an earlier file" : " to a new file"));
    Job job{{large_[0], small_[1], small_[2], small_[3]}, c.codec, kG726Channel};
    const std::string folder = Out(std::string("full-") + c.name + (c.earlier ? "-over" : "-new"));
    const std::string out = folder + "/out.avi";
    Report report;
    int value = -1;
    {
      FullFolder full(folder, kRoom,
                      c.earlier ? std::map<std::string, std::string>{{"out.avi", earlierBytes}}
                                : std::map<std::string, std::string>{});
      value = Convert(job, out, report);
      EXPECT_EQ(full.Names(), std::vector<std::string>{"out.avi"}) << "a partial file is left";
      if (c.earlier) {
        std::ifstream in(out, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == earlierBytes)
            << "the earlier file was replaced";
      } else {
        EXPECT_LE(fs::file_size(out), kRoom);
        EXPECT_EQ(Probe(out, "v:0")["codec_name"], c.codecName);
      }
    }
    EXPECT_EQ(value, 1);
  }
}

TEST_F(ConvertTest, OpenAndStartRefuseWhatTheyCannotDo) {
  CAVConvert* handle = nullptr;
  EXPECT_EQ(Open(Job{{}, 1, 0}, &handle), 1);
  EXPECT_EQ(Open(Job{std::vector<std::string>(11, small_[0]), 1, 0}, &handle), 1);
  EXPECT_EQ(Open(Job{{small_[0], *folder_ + "missing.avi"}, 1, 0}, &handle), 1);
  EXPECT_EQ(handle, nullptr);

  std::vector<int> widths, heights;
  ASSERT_EQ(Open(Job{{large_[0], small_[1]}, 1, 0}, &handle, &widths, &heights), 0);
  EXPECT_EQ(widths, (std::vector<int>{352, 176}));
  EXPECT_EQ(heights, (std::vector<int>{288, 144}));
  EXPECT_EQ(_KAMU_StartConvert(handle, 0, 1000, (*folder_ + "missing/x.avi").c_str(), 0), 1);
  EXPECT_EQ(_KAMU_StopConvert(handle), 0);
  EXPECT_EQ(_KAMU_CloseConvert(handle), 0);

  const int flags[1] = {1};
  EXPECT_EQ(_KAMU_SetConvertCallBack(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(_KAMU_SetConvertVideoParam(flags, nullptr, 0, 0, 0, 0), 1);
  EXPECT_EQ(_KAMU_StartConvert(nullptr, 0, 0, "x.avi", 0), 1);
  EXPECT_EQ(_KAMU_StopConvert(nullptr), 1);
  EXPECT_EQ(_KAMU_CloseConvert(nullptr), 1);
}

}  // namespace
