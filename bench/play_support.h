// What the playback benchmarks share: process CPU and memory readings,
// generated groups of ".grec" channels with their H.264 streams beside them,
// and a playing group drawn into off-screen cells.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/kamu.h"
#include "platform/window/offscreen_window.h"

namespace bench {

// CPU seconds of the whole process (every thread), user and system.
double CpuSeconds();
// Resident kilobytes now ("VmRSS:") or at the peak ("VmHWM:").
long StatusKb(const char* field);
// Context switches of all the process's threads so far: a thread waking
// from a wait, or made to give way.
long ContextSwitches();
void SleepMs(int ms);

// Loads the plug-ins of the build's program folder once.
void Setup(const std::string& binDir);

// The ".grec" recordings under root, in channel order.
std::vector<std::string> GrecFiles(const std::string& root);
struct VideoFrame {
  int type;            // FrameType
  uint64_t timeStamp;  // microseconds
  std::vector<uint8_t> bytes;
};
// The channel's video frames as its plug-in reads them; none when it cannot
// be opened.
std::vector<VideoFrame> ReadVideoFrames(const std::string& path);
// The same frames as an Annex B file.
bool ExtractStream(const std::string& path, const std::string& out);

// A group with one off-screen cell of cellWidth x cellHeight per channel.
class Group {
 public:
  Group(const std::vector<std::string>& paths, int cellWidth, int cellHeight);
  ~Group();
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  bool opened() const { return opened_; }
  CMulPlay* play() const { return play_; }
  bool ended() const { return ended_; }
  bool WaitForEnd(int timeoutMs) const;
  // Waits until the group's clock reaches ms; false after timeoutMs.
  bool WaitForClock(int ms, int timeoutMs) const;
  int ClockMs() const;
  // Pictures presented to all cells so far.
  int Presented() const;

 private:
  static int OnEnd(int, void* user);

  std::vector<std::array<char, MAX_PATH>> paths_;
  std::vector<std::unique_ptr<OffscreenWindow>> windows_;
  std::vector<HWND> handles_;
  std::vector<int> channels_;
  CMulPlay* play_ = nullptr;
  bool opened_ = false;
  std::atomic<bool> ended_{false};
};

}  // namespace bench
