/*
 * Measures the process from /proc and getrusage, reads recorded video frames through the plug-in
 * manager, and plays a set of recordings into off-screen windows. Setup comes first, since it
 * initialises the engine and loads the plug-ins. A Group opens its recordings on construction; the
 * caller then starts playback through play() and waits by polling the clock or the end flag. The
 * end callback sets that flag, which both waiting loops read.
 */
#include "bench/play_support.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/fenu_mgr.h"

namespace fs = std::filesystem;

namespace bench {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    // The field must include its colon and match at the start of the line. atol skips the blanks
    // after it and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return 0;
}

long ContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw + usage.ru_nivcsw;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void Setup(const std::string& binDir) {
  // A static local is initialised once even with concurrent callers, so a later call with another
  // folder changes nothing.
  static const bool done = [&] {
    _KAMU_Initialize();
    CFenuMgr::GetInstance()->LoadPluginsFrom(binDir + "/");
    return true;
  }();
  (void)done;
}

std::vector<std::string> GrecFiles(const std::string& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() == ".grec") files.push_back(entry.path().string());
  }
  // Directory iteration has no defined order. The sort is by text, so "ch10" comes before "ch2"
  // unless the numbers are padded.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<VideoFrame> ReadVideoFrames(const std::string& path) {
  std::vector<VideoFrame> frames;
  int error = 1;
  auto fenu =
      CFenuMgr::GetInstance()->OpenRecording(nullptr, path.c_str(), 0, nullptr, 0, 0, &error);
  if (!fenu) return frames;
  FrameRecord frame{}, info{};
  // Any nonzero result ends the loop, and the frames read up to then are returned.
  while (fenu->ReadFrame(&frame, &info) == 0) {
    if (frame.type <= kFrameVideo && frame.data) {
      frames.push_back(VideoFrame{static_cast<int>(frame.type), frame.timeStamp,
                                  std::vector<uint8_t>(frame.data, frame.data + frame.length)});
    }
  }
  return frames;
}

bool ExtractStream(const std::string& path, const std::string& out) {
  const std::vector<VideoFrame> frames = ReadVideoFrames(path);
  if (frames.empty()) return false;
  std::ofstream file(out, std::ios::binary);
  for (const VideoFrame& frame : frames) {
    file.write(reinterpret_cast<const char*>(frame.bytes.data()),
               static_cast<std::streamsize>(frame.bytes.size()));
  }
  return file.good();
}

Group::Group(const std::vector<std::string>& paths, int cellWidth, int cellHeight) {
  // The new arrays are zero-filled, so copying at most MAX_PATH - 1 characters leaves a
  // terminator. They lie back to back, which lets the call below take them as rows of MAX_PATH
  // characters.
  paths_.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    std::strncpy(paths_[i].data(), paths[i].c_str(), MAX_PATH - 1);
    // Each window is its own heap object, so the raw handle taken from it stays valid while the
    // vector grows.
    windows_.push_back(std::make_unique<OffscreenWindow>(0, 0, cellWidth, cellHeight));
    handles_.push_back(windows_.back().get());
    channels_.push_back(static_cast<int>(i));
  }
  opened_ = _KAMU_OpenFile(nullptr, reinterpret_cast<const char(*)[MAX_PATH]>(paths_.data()),
                           channels_.data(), handles_.data(), static_cast<int>(paths.size()),
                           nullptr, 0, 0, &play_) == 0;
  if (opened_) _KAMU_SetEndCallBack(play_, this, &Group::OnEnd);
}

Group::~Group() {
  // Members are destroyed after this body, so the group is closed while its windows still exist.
  if (play_) _KAMU_CloseFile(play_);
}

int Group::OnEnd(int, void* user) {
  static_cast<Group*>(user)->ended_ = true;
  return 0;
}

bool Group::WaitForEnd(int timeoutMs) const {
  for (int waited = 0; !ended_ && waited < timeoutMs; waited += 5) SleepMs(5);
  return ended_;
}

int Group::ClockMs() const {
  int ms = 0;
  _KAMU_GetPlayTime(play_, &ms);
  return ms;
}

bool Group::WaitForClock(int ms, int timeoutMs) const {
  // Woken seldom, so that the waiting adds little to the CPU measured: at
  // rate 0 the clock runs as fast as the wall clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (int now = ClockMs(); now < ms; now = ClockMs()) {
    if (ended_ || std::chrono::steady_clock::now() >= deadline) return false;
    // Sleeps for the time left, within 1 to 100 ms: with 250 ms to go, about 100, 100 and 50.
    SleepMs(std::clamp(ms - now, 1, 100));
  }
  return true;
}

int Group::Presented() const {
  int total = 0;
  for (const auto& window : windows_) total += window->presentCount();
  return total;
}

}  // namespace bench
