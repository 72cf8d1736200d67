// Conversion speed over 4 generated channels of 704 x 576, 60 seconds.
// Mosaic: our wall time against the ffmpeg CLI doing the same job in the
// same run (same inputs, xstack, libxvid at quantiser 3 with the same motion
// search (4MV, chroma) and key-frame interval (250), PCM sound, "-threads 1" everywhere); "ratio"
// is ours over the CLI's, target at most 1.0. The CLI still reads each input on a thread of its
// own, so /1 pins both jobs to one processor (the same number of threads at work); /0 lets them run
// free. Each side runs kRounds times, the sides taking turns, and the medians are set against
// each other. Copy: one channel's H.264 copied; "realtime_x" is recording seconds per wall-clock
// second, target at least 200.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/fenu_mgr.h"
#include "engine/kamu_convert.h"
#include "tools/medium/medium_generator.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 60;
constexpr int kChannels = 4;
constexpr int kRounds = 3;

struct Medium {
  std::string folder;
  std::vector<std::string> paths;
};

// The generated medium's folder, once made; removed at exit.
std::string madeFolder;

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

const Medium& TheMedium() {
  static Medium medium = [] {
    Medium m;
    std::string pattern = (fs::temp_directory_path() / "bench-convert-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return m;
    m.folder = pattern + "/";
    madeFolder = m.folder;
    MediumOptions options;
    options.root = m.folder + "medium";
    options.channels = kChannels;
    options.seconds = kSeconds;
    options.periods = 1;
    options.width = 704;
    options.height = 576;
    options.formats = {"avi"};
    MediumResult result;
    std::string error;
    if (!GenerateMedium(options, result, &error)) return m;
    m.paths.resize(kChannels);
    for (const GeneratedRecording& r : result.recordings) m.paths[r.info.channel] = r.path;
    // The plug-ins lie in the program's folder of the build (build/bin).
    CFenuMgr::GetInstance()->LoadPluginsFrom((ProgramFolder().parent_path() / "bin").string() +
                                             "/");
    return m;
  }();
  return medium;
}

struct EndWait {
  std::mutex mutex;
  std::condition_variable ended;
  int value = -1;
  static void Callback(int kind, int value, void* user) {
    if (kind != 1) return;
    auto* self = static_cast<EndWait*>(user);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->value = value;
    self->ended.notify_all();
  }
};

// Wall seconds of one conversion, or a negative value on failure.
double Convert(const std::vector<std::string>& paths, int codec, const std::string& out) {
  const int n = static_cast<int>(paths.size());
  std::vector<char> slots(260 * n, 0);
  for (int i = 0; i < n; ++i) paths[i].copy(&slots[260 * i], 259);
  std::vector<int> channels(n), widths(n), heights(n);
  for (int i = 0; i < n; ++i) channels[i] = i;
  const auto start = std::chrono::steady_clock::now();
  CAVConvert* handle = nullptr;
  if (_KAMU_OpenConvert(nullptr, reinterpret_cast<const char(*)[260]>(slots.data()),
                        channels.data(), n, codec, 0, nullptr, 0, widths.data(), heights.data(),
                        &handle) != 0) {
    return -1;
  }
  EndWait wait;
  _KAMU_SetConvertCallBack(handle, &wait, &EndWait::Callback);
  if (_KAMU_StartConvert(handle, 0, kSeconds * 1000, out.c_str(), 0) != 0) {
    _KAMU_CloseConvert(handle);
    return -1;
  }
  {
    std::unique_lock<std::mutex> hold(wait.mutex);
    wait.ended.wait(hold, [&] { return wait.value >= 0; });
  }
  _KAMU_CloseConvert(handle);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return wait.value == 0 ? took.count() : -1;
}

double CliMosaic(const Medium& m, const std::string& out) {
  std::string command = "ffmpeg -nostdin -v error -y";
  for (const std::string& path : m.paths) command += " -threads 1 -i '" + path + "'";
  command +=
      " -filter_threads 1 -filter_complex_threads 1 -filter_complex "
      "'[0:v][1:v][2:v][3:v]xstack=inputs=4:layout=0_0|w0_0|0_h0|w0_h0[v]'"
      " -map '[v]' -map 0:a -c:v libxvid -threads 1 -q:v 3 -g 250 -flags +mv4 -cmp chroma"
      " -c:a pcm_s16le -ar 8000 -ac 1 '" +
      out + "'";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_ConvertMosaic(benchmark::State& state) {
  const Medium& m = TheMedium();
  if (m.paths.size() != kChannels) {
    state.SkipWithError("no medium (the generator needs ffmpeg's libx264)");
    return;
  }
  cpu_set_t saved;
  CPU_ZERO(&saved);
  sched_getaffinity(0, sizeof(saved), &saved);
  if (state.range(0) == 1) {
    // Threads and processes started from here on inherit the one processor.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof(one), &one);
  }
  std::vector<double> ours, cli;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      ours.push_back(Convert(m.paths, 1, m.folder + "mosaic.avi"));
      cli.push_back(CliMosaic(m, m.folder + "cli.avi"));
    }
  }
  sched_setaffinity(0, sizeof(saved), &saved);
  const auto failed = [](double wall) { return wall <= 0; };
  if (std::any_of(ours.begin(), ours.end(), failed) ||
      std::any_of(cli.begin(), cli.end(), failed)) {
    state.SkipWithError("a conversion failed");
    return;
  }
  state.counters["wall_s"] = Median(ours);
  state.counters["cli_wall_s"] = Median(cli);
  state.counters["ratio"] = Median(ours) / Median(cli);
}
BENCHMARK(BM_ConvertMosaic)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ConvertCopy(benchmark::State& state) {
  const Medium& m = TheMedium();
  if (m.paths.size() != kChannels) {
    state.SkipWithError("no medium (the generator needs ffmpeg's libx264)");
    return;
  }
  double best = 0;
  for (auto _ : state) {
    const double took = Convert({m.paths[0]}, 0, m.folder + "copy.avi");
    if (took <= 0) {
      state.SkipWithError("the conversion failed");
      return;
    }
    best = best == 0 ? took : std::min(best, took);
  }
  state.counters["wall_s"] = best;
  state.counters["realtime_x"] = kSeconds / best;
}
BENCHMARK(BM_ConvertCopy)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  CFenuMgr::DestroyInstance();
  if (!madeFolder.empty() && !std::getenv("TARNVIEW_BENCH_KEEP")) fs::remove_all(madeFolder);
  return 0;
}
