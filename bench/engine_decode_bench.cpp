// Decode speed of one channel through CVDECHis, beside the ffmpeg CLI on the
// same stream with one thread ("cli_fps"). "ratio" is our time per frame over
// the CLI's; the target is at most 1.15.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/tests/h264_stream.h"
#include "engine/vdec_his.h"

namespace {

constexpr int kFrames = 250;

// One encoded test stream with its frames split out. cliFps stays 0 when no CLI run succeeded, and
// the ratio is then reported as 0.
struct Clip {
  TempFolder folder;
  std::string path;
  std::vector<TestFrame> frames;
  double cliFps = 0;
};

// The CLI's own time for its decoding loop ("-benchmark": rtime), so that
// its start-up is not counted.
double CliFps(const std::string& path, int frames) {
  const std::string log = path + ".bench";
  // The order of the redirections matters: stdout goes to the log first and stderr then joins it,
  // so the "rtime=" line ffmpeg prints on stderr is caught too.
  if (!RunCommand("ffmpeg -hide_banner -nostats -benchmark -threads 1 -i '" + path +
                  "' -f null - > '" + log + "' 2>&1")) {
    return 0;
  }
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = text.find("rtime=");
  if (at == std::string::npos) return 0;
  // Skips the six characters of "rtime="; atof stops at the unit, so "rtime=0.500s" gives 0.5 and
  // 250 frames give 500 fps.
  const double seconds = std::atof(text.c_str() + at + 6);
  return seconds > 0 ? frames / seconds : 0;
}

Clip& ClipOf(int width, int height) {
  static std::map<std::pair<int, int>, std::unique_ptr<Clip>> clips;
  // A size seen for the first time inserts a null pointer here, so encoding and the CLI runs
  // happen once per size.
  auto& clip = clips[{width, height}];
  if (!clip) {
    clip = std::make_unique<Clip>();
    clip->path = clip->folder.File("clip.h264");
    MakeH264File(clip->path, width, height, kFrames, 25);
    clip->frames = ReadFrames(clip->path);
    double best = 0;
    // The fastest of three runs counts; a failed run yields 0 and cannot win.
    for (int i = 0; i < 3; ++i) best = std::max(best, CliFps(clip->path, kFrames));
    clip->cliFps = best;
  }
  return *clip;
}

void BM_DecodeHis(benchmark::State& state) {
  Clip& clip = ClipOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (clip.frames.size() != kFrames) {
    state.SkipWithError("no test stream (ffmpeg with libx264 needed)");
    return;
  }
  // The decoder gets writable pointers into this copy, so the clip shared with later runs stays as
  // read.
  std::vector<TestFrame> frames = clip.frames;
  uint64_t timeStamp = 0;
  int64_t decoded = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    CVDECHis decoder;
    decoder.Open();
    for (TestFrame& f : frames) {
      decoded += decoder.DecodeAndShow(f.key ? 0 : 1, f.bytes.data(),
                                       static_cast<int>(f.bytes.size()), timeStamp += 40000);
    }
  }
  state.SetItemsProcessed(decoded);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
  state.counters["cli_fps"] = clip.cliFps;
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // Equals (took / decoded) / (1 / cliFps): 250 frames in 0.6 s against 500 fps give 500 * 0.6 /
  // 250 = 1.2.
  state.counters["ratio"] = decoded > 0 ? clip.cliFps * took.count() / decoded : 0;
}

BENCHMARK(BM_DecodeHis)
    ->Args({704, 576})
    ->Args({1280, 720})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
