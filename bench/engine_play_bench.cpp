// Playing channel groups through the _KAMU_* exports, measured:
// - BM_Sync: the display callback's time stamps against the clock at normal
//   speed: the largest skew between channels ("skew_ms", target 60) and the
//   most a picture came before its time ("early_ms", target 50).
// - BM_Rate/r: clock advance per wall second at rate r ("clock_per_wall")
//   beside the rate formula's ("expected").
// - BM_Reopen: open, play, stop and close a 4-channel group again and again.
// CPU against the ffmpeg CLI, idle CPU, peak memory and presents at fast
// rates are measured a process per case by bench/play_bench.py.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench/play_support.h"
#include "display/soft_display.h"

namespace fs = std::filesystem;

namespace {

using bench::Group;
using bench::SleepMs;

const std::string kBin = std::string(TARNVIEW_BIN_DIR) + "/";

void UseGdi(bool gdi) {
  vexo::DisplayCaps caps;
  caps.present = !gdi;
  vexo::CSoftDisplay::SetDeviceCaps(caps);
}

// One period of channels in ".grec" recordings, made by the generator tool.
struct Medium {
  ~Medium() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  std::string root;
  std::vector<std::string> paths;
  int seconds = 0;
};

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
  if (std::system(command.c_str()) != 0) return *medium;
  medium->paths = bench::GrecFiles(medium->root);
  return *medium;
}

struct Shown {
  int channel;
  uint64_t timeStamp;
  uint64_t clock;
};

// Keeps what the display callback reports of a group's pictures.
class ShownLog {
 public:
  explicit ShownLog(Group& group) : group_(group) {
    _KAMU_SetDisplayCallBack(group.play(), this, &ShownLog::OnDisplay);
  }
  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> hold(mutex_);
    return shown_;
  }

 private:
  static int OnDisplay(int index, HDC, int, int, unsigned low, unsigned high, int, int, int,
                       void* user) {
    auto* self = static_cast<ShownLog*>(user);
    const uint64_t ts = (uint64_t{high} << 32) | low;
    if (ts == 0) return 0;  // a repaint
    std::lock_guard<std::mutex> hold(self->mutex_);
    self->shown_.push_back(Shown{index, ts, self->group_.play()->Clock()});
    return 0;
  }

  Group& group_;
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

void Setup() { bench::Setup(kBin); }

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
    Group group(medium.paths, 352, 288);
    ShownLog log(group);
    _KAMU_Play(group.play());
    group.WaitForEnd(medium.seconds * 1000 + 20000);
    shown = log.shown();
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
    Group group(medium.paths, 352, 288);
    _KAMU_Play(group.play());
    _KAMU_SetPlayRate(group.play(), rate);
    // Fast rates would reach the end within a second; they start early.
    _KAMU_SetPlayTime(group.play(), 0);
    int c0 = 0, c1 = 0;
    _KAMU_GetPlayTime(group.play(), &c0);
    const auto t0 = std::chrono::steady_clock::now();
    SleepMs(rate > 3 ? 500 : 1000);
    _KAMU_GetPlayTime(group.play(), &c1);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    perWall = (c1 - c0) / wall;
  }
  state.counters["clock_per_wall"] = perWall;
  state.counters["expected"] = rate == 0 ? 1.0 : rate > 0 ? 2.0 * rate : 1.0 / (-2.0 * rate);
}
BENCHMARK(BM_Rate)->DenseRange(-6, 6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reopen(benchmark::State& state) {
  Setup();
  Medium& medium = MediumOf(4, 176, 144, 2);
  int loops = 0;
  for (auto _ : state) {
    Group group(medium.paths, 352, 288);
    _KAMU_Play(group.play());
    _KAMU_PlaySound(group.play(), loops % 4);
    SleepMs(loops % 5);
    if (loops % 2) _KAMU_Stop(group.play());
    ++loops;
  }
  state.counters["loops"] = loops;
}
BENCHMARK(BM_Reopen)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
