// Playing channel groups through the _KAMU_* exports, measured:
// - BM_PlayD1/N: N channels of 704x576 at 25 fps played to the end at normal
//   speed. "cpu_ms_per_ch_s" is the process CPU time per channel-second of
//   media; "cli_ms_per_ch_s" the ffmpeg CLI's (one thread, -f null) for the
//   same H.264 streams; "ratio" ours over the CLI's (target: at most 1.3).
//   "peak_mb_per_ch" is the rise of the peak resident size while playing,
//   per channel (target: under 40).
// - BM_Sync: the display callback's time stamps against the clock at normal
//   speed: the largest skew between channels ("skew_ms", target 60) and the
//   most a picture came before its time ("early_ms", target 50).
// - BM_Rate/r: clock advance per wall second at rate r ("clock_per_wall")
//   beside the rate formula's ("expected").
// - BM_IdleCpu/paused|ended: CPU of a 4-channel D1 group paused, or held at
//   its end, in percent of one core (target: under 2).
// - BM_Reopen: open, play, stop and close a 4-channel group again and again.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/soft_display.h"
#include "engine/fenu_mgr.h"
#include "engine/kamu.h"
#include "platform/window/offscreen_window.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = std::string(TARNVIEW_BIN_DIR) + "/";

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident kilobytes now (VmRSS) or at the peak (VmHWM).
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  }
  return 0;
}

void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void UseGdi(bool gdi) {
  vexo::DisplayCaps caps;
  caps.present = !gdi;
  vexo::CSoftDisplay::SetDeviceCaps(caps);
}

// One period of channels in ".grec" recordings, made by the generator tool,
// with each channel's H.264 stream beside it for the CLI.
struct Medium {
  ~Medium() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  std::string root;
  std::vector<std::string> paths;
  std::vector<std::string> streams;
  int seconds = 0;
};

std::vector<std::string> GrecFiles(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".grec") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The channel's video frames as read through its plug-in, as an Annex B file.
bool ExtractStream(const std::string& path, const std::string& out) {
  int error = 1;
  auto fenu =
      CFenuMgr::GetInstance()->OpenRecording(nullptr, path.c_str(), 0, nullptr, 0, 0, &error);
  if (!fenu) return false;
  std::ofstream file(out, std::ios::binary);
  FrameRecord frame{}, info{};
  while (fenu->ReadFrame(&frame, &info) == 0) {
    if (frame.type <= kFrameVideo && frame.data) {
      file.write(reinterpret_cast<const char*>(frame.data), frame.length);
    }
  }
  return file.good();
}

Medium& MediumOf(int channels, int width, int height, int seconds) {
  static std::map<std::array<int, 4>, std::unique_ptr<Medium>> made;
  auto& medium = made[{channels, width, height, seconds}];
  if (medium) return *medium;
  medium = std::make_unique<Medium>();
  medium->seconds = seconds;
  medium->root =
      (fs::temp_directory_path() / ("kamu-bench-" + std::to_string(getpid()) + "-" +
                                    std::to_string(channels) + "-" + std::to_string(width)))
          .string();
  const std::string command =
      kBin + "tarnview-make-medium --out '" + medium->root + "' --channels " +
      std::to_string(channels) + " --seconds " + std::to_string(seconds) + " --periods 1 --size " +
      std::to_string(width) + "x" + std::to_string(height) + " --formats grec > /dev/null";
  if (!Run(command)) return *medium;
  medium->paths = GrecFiles(medium->root);
  for (size_t i = 0; i < medium->paths.size(); ++i) {
    const std::string stream = medium->root + "/stream" + std::to_string(i) + ".264";
    if (ExtractStream(medium->paths[i], stream)) medium->streams.push_back(stream);
  }
  return *medium;
}

// The CLI's CPU seconds ("-benchmark": utime + stime) to decode the stream.
double CliCpuSeconds(const std::string& stream) {
  const std::string log = stream + ".bench";
  if (!Run("ffmpeg -hide_banner -nostats -benchmark -threads 1 -i '" + stream + "' -f null - > '" +
           log + "' 2>&1")) {
    return 0;
  }
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const size_t u = s.find("utime="), t = s.find("stime=");
  if (u == std::string::npos || t == std::string::npos) return 0;
  return std::atof(s.c_str() + u + 6) + std::atof(s.c_str() + t + 6);
}

struct Shown {
  int channel;
  uint64_t timeStamp;
  uint64_t clock;
};

// A group with off-screen cells of 352 x 288, as a 2 x 2 layout gives them.
class Group {
 public:
  explicit Group(const std::vector<std::string>& paths) {
    paths_.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      std::strncpy(paths_[i].data(), paths[i].c_str(), MAX_PATH - 1);
      windows_.push_back(std::make_unique<OffscreenWindow>(0, 0, 352, 288));
      handles_.push_back(windows_.back().get());
      channels_.push_back(static_cast<int>(i));
    }
    opened_ = _KAMU_OpenFile(nullptr, reinterpret_cast<const char(*)[MAX_PATH]>(paths_.data()),
                             channels_.data(), handles_.data(), static_cast<int>(paths.size()),
                             nullptr, 0, 0, &play_) == 0;
    if (opened_) _KAMU_SetEndCallBack(play_, this, &Group::OnEnd);
  }
  ~Group() {
    if (play_) _KAMU_CloseFile(play_);
  }

  void RecordShown() { _KAMU_SetDisplayCallBack(play_, this, &Group::OnDisplay); }
  bool WaitForEnd(int timeoutMs) {
    for (int waited = 0; !ended_ && waited < timeoutMs; waited += 10) SleepMs(10);
    return ended_;
  }
  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> hold(mutex_);
    return shown_;
  }

  CMulPlay* play_ = nullptr;
  bool opened_ = false;

 private:
  static int OnEnd(int, void* user) {
    static_cast<Group*>(user)->ended_ = true;
    return 0;
  }
  static int OnDisplay(int index, HDC, int, int, unsigned low, unsigned high, int, int, int,
                       void* user) {
    auto* self = static_cast<Group*>(user);
    const uint64_t ts = (uint64_t{high} << 32) | low;
    if (ts == 0) return 0;  // a repaint
    std::lock_guard<std::mutex> hold(self->mutex_);
    self->shown_.push_back(Shown{index, ts, self->play_->Clock()});
    return 0;
  }

  std::vector<std::array<char, MAX_PATH>> paths_;
  std::vector<std::unique_ptr<OffscreenWindow>> windows_;
  std::vector<HWND> handles_;
  std::vector<int> channels_;
  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

void Setup() {
  static bool done = [] {
    _KAMU_Initialize();
    CFenuMgr::GetInstance()->LoadPluginsFrom(kBin);
    return true;
  }();
  (void)done;
}

void BM_PlayD1(benchmark::State& state) {
  Setup();
  UseGdi(false);
  const int channels = static_cast<int>(state.range(0));
  Medium& medium = MediumOf(channels, 704, 576, 10);
  if (static_cast<int>(medium.streams.size()) != channels) {
    state.SkipWithError("no medium (generator tool, plug-ins or ffmpeg missing)");
    return;
  }
  double cli = 0;
  for (const std::string& stream : medium.streams) cli += CliCpuSeconds(stream);
  double cpu = 0;
  long peakKb = 0;
  for (auto _ : state) {
    const long baseKb = StatusKb("VmRSS:");
    ResetPeakRss();
    const double cpu0 = CpuSeconds();
    Group group(medium.paths);
    if (!group.opened_) {
      state.SkipWithError("the group did not open");
      return;
    }
    _KAMU_Play(group.play_);
    _KAMU_PlaySound(group.play_, 0);
    group.WaitForEnd(medium.seconds * 1000 + 20000);
    cpu = CpuSeconds() - cpu0;
    peakKb = StatusKb("VmHWM:") - baseKb;
  }
  const double channelSeconds = static_cast<double>(channels) * medium.seconds;
  state.counters["cpu_ms_per_ch_s"] = cpu * 1000 / channelSeconds;
  state.counters["cli_ms_per_ch_s"] = cli * 1000 / channelSeconds;
  state.counters["ratio"] = cli > 0 ? cpu / cli : 0;
  state.counters["peak_mb_per_ch"] = peakKb / 1024.0 / channels;
}
BENCHMARK(BM_PlayD1)->Arg(4)->Arg(9)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Sync(benchmark::State& state) {
  Setup();
  UseGdi(true);
  Medium& medium = MediumOf(4, 352, 288, 10);
  if (medium.paths.size() != 4) {
    state.SkipWithError("no medium");
    return;
  }
  std::vector<Shown> shown;
  for (auto _ : state) {
    Group group(medium.paths);
    group.RecordShown();
    _KAMU_Play(group.play_);
    group.WaitForEnd(medium.seconds * 1000 + 20000);
    shown = group.shown();
  }
  UseGdi(false);
  // Skew: at each picture, how far the newest picture of every other
  // channel lies from it; early: how far a picture was ahead of the clock.
  std::map<int, uint64_t> latest;
  double skew = 0, early = -1e9;
  for (const Shown& s : shown) {
    latest[s.channel] = s.timeStamp;
    for (const auto& [other, ts] : latest) {
      skew = std::max(skew, std::abs(static_cast<double>(ts) - s.timeStamp) / 1000);
    }
    early = std::max(early, (static_cast<double>(s.timeStamp) - s.clock) / 1000);
  }
  state.counters["skew_ms"] = skew;
  state.counters["early_ms"] = early;
  state.counters["pictures"] = static_cast<double>(shown.size());
}
BENCHMARK(BM_Sync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Rate(benchmark::State& state) {
  Setup();
  const int rate = static_cast<int>(state.range(0));
  Medium& medium = MediumOf(4, 352, 288, 10);
  double perWall = 0;
  for (auto _ : state) {
    Group group(medium.paths);
    _KAMU_Play(group.play_);
    _KAMU_SetPlayRate(group.play_, rate);
    // Fast rates would reach the end within a second; they start early.
    _KAMU_SetPlayTime(group.play_, 0);
    int c0 = 0, c1 = 0;
    _KAMU_GetPlayTime(group.play_, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    SleepMs(rate > 3 ? 500 : 1000);
    _KAMU_GetPlayTime(group.play_, &c1);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    perWall = (c1 - c0) / wall;
  }
  state.counters["clock_per_wall"] = perWall;
  state.counters["expected"] = rate == 0 ? 1.0 : rate > 0 ? 2.0 * rate : 1.0 / (-2.0 * rate);
}
BENCHMARK(BM_Rate)->DenseRange(-6, 6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleCpu(benchmark::State& state) {
  Setup();
  const bool paused = state.range(0) == 0;
  Medium& medium = MediumOf(4, 704, 576, 10);
  double percent = 0;
  for (auto _ : state) {
    Group group(medium.paths);
    _KAMU_Play(group.play_);
    if (paused) {
      SleepMs(1000);
      _KAMU_Pause(group.play_, 1);
    } else {
      group.WaitForEnd(medium.seconds * 1000 + 20000);
    }
    SleepMs(500);
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    SleepMs(5000);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    percent = (CpuSeconds() - cpu0) / wall * 100;
  }
  state.SetLabel(paused ? "paused" : "ended");
  state.counters["cpu_percent"] = percent;
}
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Reopen(benchmark::State& state) {
  Setup();
  Medium& medium = MediumOf(4, 176, 144, 2);
  int loops = 0;
  for (auto _ : state) {
    Group group(medium.paths);
    _KAMU_Play(group.play_);
    _KAMU_PlaySound(group.play_, loops % 4);
    SleepMs(loops % 5);
    if (loops % 2) _KAMU_Stop(group.play_);
    ++loops;
  }
  state.counters["loops"] = loops;
}
BENCHMARK(BM_Reopen)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
