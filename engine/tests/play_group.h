// A player group opened through the _KAMU_* exports with one off-screen
// window per channel, recording what its callbacks report, and the generated
// media the play tests open with it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/paint_context.h"
#include "display/soft_display.h"
#include "engine/fenu_mgr.h"
#include "engine/kamu.h"
#include "engine/play_rate.h"
#include "platform/window/offscreen_window.h"
#include "tools/medium/medium_generator.h"

inline constexpr uint32_t kSizeMessage = WM_USER + 77;

// Starts the engine for the play tests, with the build's plug-ins, drawing
// in GDI mode, where the display callback reports every picture; false when
// it does not start.
inline bool StartPlaying() {
  vexo::DisplayCaps gdi;
  gdi.present = false;
  vexo::CSoftDisplay::SetDeviceCaps(gdi);
  if (_KAMU_Initialize() != 0) return false;
  CFenuMgr::GetInstance()->LoadPluginsFrom(std::string(TARNVIEW_BIN_DIR) + "/");
  return true;
}

inline void StopPlaying() {
  _KAMU_UnInitialize();
  vexo::CSoftDisplay::SetDeviceCaps(vexo::DisplayCaps{});
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How long WaitFor waits at most.
inline constexpr int kWaitGuardMs = 120000;

// Waits for done(); false after two minutes (a guard against a hang, not a
// measure of speed).
template <typename Done>
bool WaitFor(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitGuardMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    SleepMs(10);
  }
  return true;
}

// A rate 4000 times slower than normal. Set by a seek and crawling at this
// rate, the clock stands where the test put it, moving at most
// kCrawlDriftMs however long a WaitFor takes; yet it runs, so readers still
// wake by themselves for their pictures and the group looks for its end.
inline constexpr int kCrawlRate = -2000;
inline constexpr int kCrawlDriftMs = kWaitGuardMs / static_cast<int>(PlayRateFactor(kCrawlRate));

struct Medium {
  std::string root;
  MediumResult result;
};

inline std::unique_ptr<Medium> Generate(const std::string& name, MediumOptions options) {
  auto medium = std::make_unique<Medium>();
  medium->root = (std::filesystem::temp_directory_path() /
                  ("kamu-play-" + name + "-" + std::to_string(getpid())))
                     .string();
  options.root = medium->root;
  std::string error;
  if (!GenerateMedium(options, medium->result, &error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return medium;
}

// Four channels of 176 x 144.
inline MediumOptions SmallMedium(int seconds, int periods, std::vector<std::string> formats) {
  MediumOptions options;
  options.channels = 4;
  options.seconds = seconds;
  options.periods = periods;
  options.width = 176;
  options.height = 144;
  options.formats = std::move(formats);
  return options;
}

// The recordings of one period in one format, by channel.
inline std::vector<GeneratedRecording> Period(const Medium& medium, const std::string& format,
                                              int period) {
  std::vector<GeneratedRecording> out;
  for (const GeneratedRecording& r : medium.result.recordings) {
    if (r.format == format && r.info.period == period) out.push_back(r);
  }
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.info.channel < b.info.channel; });
  return out;
}

// What one display callback saw.
struct Shown {
  int channel;
  uint64_t timeStamp;
  int clockMs;
};

// A group opened through the exports with one off-screen window per channel,
// recording what its callbacks report.
class Group {
 public:
  explicit Group(const std::vector<std::string>& paths, std::vector<int> channels = {})
      : paths_(paths.size(), std::array<char, MAX_PATH>{}) {
    for (size_t i = 0; i < paths.size(); ++i) {
      std::strncpy(paths_[i].data(), paths[i].c_str(), MAX_PATH - 1);
      windows_.push_back(std::make_unique<OffscreenWindow>(0, 0, 176, 144));
      handles_.push_back(windows_.back().get());
      channels_.push_back(channels.empty() ? static_cast<int>(i) : channels[i]);
    }
  }
  ~Group() { Close(); }

  int Open(const std::vector<std::string>& passwords = {}, int refuse = 0) {
    std::vector<PasswordEntry> entries(passwords.size());
    for (size_t i = 0; i < passwords.size(); ++i) {
      std::strncpy(entries[i].text, passwords[i].c_str(), sizeof(entries[i].text) - 1);
    }
    return _KAMU_OpenFile(nullptr, reinterpret_cast<const char(*)[MAX_PATH]>(paths_.data()),
                          channels_.data(), handles_.data(), static_cast<int>(paths_.size()),
                          entries.data(), static_cast<int>(entries.size()), refuse, &play_);
  }

  // Registers every callback, as the video page does.
  void Watch() {
    _KAMU_SetMsgInitDraw(play_, windows_[0].get(), kSizeMessage);
    _KAMU_SetDisplayCallBack(play_, this, &Group::OnDisplay);
    _KAMU_SetBFrameCallBack(play_, this, &Group::OnInfo);
    _KAMU_SetEndCallBack(play_, this, &Group::OnEnd);
  }

  void Close() {
    if (play_) _KAMU_CloseFile(play_);
    play_ = nullptr;
  }

  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> hold(mutex_);
    return shown_;
  }
  void ForgetShown() {
    std::lock_guard<std::mutex> hold(mutex_);
    shown_.clear();
  }
  int ShownCount(int channel) {
    std::lock_guard<std::mutex> hold(mutex_);
    return static_cast<int>(std::count_if(shown_.begin(), shown_.end(),
                                          [&](const Shown& s) { return s.channel == channel; }));
  }
  // The time stamp of the last picture the channel showed, repaints aside;
  // 0 for none.
  uint64_t LastShown(int channel) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto last = std::find_if(shown_.rbegin(), shown_.rend(), [&](const Shown& s) {
      return s.channel == channel && s.timeStamp != 0;
    });
    return last == shown_.rend() ? 0 : last->timeStamp;
  }
  int PlayTime() {
    int ms = -1;
    _KAMU_GetPlayTime(play_, &ms);
    return ms;
  }

  CMulPlay* play_ = nullptr;
  std::vector<std::unique_ptr<OffscreenWindow>> windows_;
  std::atomic<int> ends{0};
  // The clock (ms into the group) at the last end report.
  std::atomic<int> endClockMs{-1};
  // Every picture shown wakes every reader.
  std::atomic<bool> wakeDuringSeek{false};
  std::mutex mutex_;
  std::vector<Shown> shown_;
  std::vector<std::pair<uint16_t, uint64_t>> infos_;  // flags, time stamp

 private:
  static int OnDisplay(int index, HDC, int, int, unsigned low, unsigned high, int, int, int,
                       void* user) {
    auto* self = static_cast<Group*>(user);
    const uint64_t ts = (uint64_t{high} << 32) | low;
    if (self->wakeDuringSeek) {
      for (int c = 0; c < CMulPlay::kMaxChannels; ++c) {
        if (CPlayer* channel = self->play_->Channel(c)) channel->Wake();
      }
    }
    const int clockMs = static_cast<int>((self->play_->Clock() - self->play_->GroupStart()) / 1000);
    std::lock_guard<std::mutex> hold(self->mutex_);
    // Repaints of the last picture carry time stamp 0.
    if (ts == 0 && std::any_of(self->shown_.begin(), self->shown_.end(),
                               [&](const Shown& s) { return s.channel == index; })) {
      return 0;
    }
    self->shown_.push_back(Shown{index, ts, clockMs});
    return 0;
  }
  static int OnInfo(int, const InfoBlockHeader* block, int length, unsigned low, unsigned high,
                    void* user) {
    auto* self = static_cast<Group*>(user);
    EXPECT_GE(length, static_cast<int>(sizeof(InfoBlockHeader)));
    std::lock_guard<std::mutex> hold(self->mutex_);
    self->infos_.emplace_back(block->flags, (uint64_t{high} << 32) | low);
    return 0;
  }
  static int OnEnd(int code, void* user) {
    EXPECT_EQ(code, 0);
    auto* self = static_cast<Group*>(user);
    self->endClockMs = static_cast<int>((self->play_->Clock() - self->play_->GroupStart()) / 1000);
    ++self->ends;
    return 0;
  }

  std::vector<std::array<char, MAX_PATH>> paths_;
  std::vector<int> channels_;
  std::vector<HWND> handles_;
};
