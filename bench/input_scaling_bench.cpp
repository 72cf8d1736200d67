// How reading outside input scales with its size: listing the keys of a
// 20,000-key profile, the program's start-up read of a configuration that
// large, and a time seek in a 4,000-frame ".264" recording whose frames carry
// no key-frame flags (the index cannot help; the file is scanned once).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/setting.h"
#include "platform/asf/asf_api.h"
#include "platform/core/profile_file.h"

namespace fs = std::filesystem;

namespace {

// Makes the temporary folder on the first call and returns the same one afterwards; main removes
// it. Without a folder no case can run, hence the abort.
const fs::path& Folder() {
  static const fs::path folder = [] {
    // Must be a modifiable string, since mkdtemp writes the final name over the X characters in
    // place.
    std::string pattern = (fs::temp_directory_path() / "input-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

// Writes a small section and then [BIG] with lines such as "KEY7=value 7". The stream closes on
// return, so the file is complete before a caller loads it.
void WriteProfile(const fs::path& path, int keys) {
  std::ofstream out(path);
  out << "[LANGUAGE]\nLANG=2\n[BIG]\n";
  for (int i = 0; i < keys; ++i) out << "KEY" << i << "=value " << i << "\n";
}

void BM_ProfileKeyNames(benchmark::State& state) {
  const fs::path path = Folder() / "big.ini";
  WriteProfile(path, static_cast<int>(state.range(0)));
  platform::ProfileFile file;
  file.Load(path.string());
  for (auto _ : state) benchmark::DoNotOptimize(file.KeyNames("BIG"));
  // Gives Complexity() the key count to fit the times against: from 2000 to 20000 keys, linear
  // work grows about 10 times, quadratic work about 100 times.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ProfileKeyNames)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SettingLoad(benchmark::State& state) {
  // The folders end with '/' because the configuration file's name is appended to the text
  // directly below.
  const AppFolders folders{(Folder() / "program/").string(), (Folder() / "config/").string(),
                           (Folder() / "data/").string()};
  fs::create_directories(folders.config);
  WriteProfile(folders.config + "APP_CONFIG_NAME", static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new object each pass, so no load finds settings left by the one before; its construction
    // is timed as well.
    CSetting setting(folders);
    setting.Load({"tarnview"});
  }
}
BENCHMARK(BM_SettingLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_AsfSeekWithoutKeyFlags(benchmark::State& state) {
  const std::string path = (Folder() / "no-key-flags.264").string();
  ASF_HANDLE w = nullptr;
  ASF_CreateWriter(&w, path.c_str());
  int video = 0;
  const AsfVideoParams params{352, 288, 0x34363248, 25, {}};
  ASF_SetVideoStreamParams(w, &video, &params);
  ASF_BeginWriting(w);
  const std::vector<uint8_t> frame(4000, 0x55);
  // Frame n is stamped n * 40, so 4000 frames run from 0 to 159960. The last argument, 0, leaves
  // the key-frame flag unset on every one.
  for (uint32_t n = 0; n < state.range(0); ++n)
    ASF_WriteFrame(w, video, n * 40, frame.data(), 4000, 0);
  ASF_EndWriting(w);
  ASF_Fd(w);
  ASF_DestroyWriter(w);
  // Opened after the writer is destroyed and outside the timed loop. The same reader serves all
  // passes, so the reported time is a mean over first and repeated seeks.
  ASF_HANDLE reader = nullptr;
  ASF_CreateReader(&reader, path.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(ASF_SeekFrame(reader, 0, 10000 + 150000, 0));
  ASF_DestroyReader(reader);
}
BENCHMARK(BM_AsfSeekWithoutKeyFlags)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the folder can be removed after the last case; the
// error code keeps a failed removal from throwing.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ignored;
  fs::remove_all(Folder(), ignored);
  return 0;
}
