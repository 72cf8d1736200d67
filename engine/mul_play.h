// A playback group: up to ten channels of one recording period, each in its
// own window, in step with one master clock. The group owns the clock and its
// thread, the play rate and pause state, seeking, the end report and the
// forwarding of info frames; the channels compare their frames with the
// clock.
//
// Lock order, outermost first: the clock lock, a channel's player lock, the
// callback lock, the display library's locks, a frame queue's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "engine/group_clock.h"
#include "engine/player.h"
#include "engine/wake_event.h"
#include "plugins/framework/fenu_types.h"
#include "plugins/framework/info_block.h"

// Called once when the clock has passed the group end and every channel is at
// its end; on the clock thread with the clock lock held. code is always 0.
using EndCallback = int (*)(int code, void* user);
// Called for each info frame newer than the last one forwarded, on a channel's
// reader thread; the block is valid only during the call.
using InfoFrameCallback = int (*)(int channel, const InfoBlockHeader* data, int length,
                                  unsigned tsLow, unsigned tsHigh, void* user);

class CMulPlay {
 public:
  static constexpr int kMaxChannels = 10;
  static constexpr int kPathSlot = MAX_PATH;

  CMulPlay() = default;
  virtual ~CMulPlay();
  CMulPlay(const CMulPlay&) = delete;
  CMulPlay& operator=(const CMulPlay&) = delete;

  // paths holds n slots of kPathSlot characters. 0 when at least one channel
  // opened; else the last channel's open result, and nothing stays open.
  int Open(const char* plugin, const char* paths, const int* channels, const HWND* windows, int n,
           const PasswordEntry* passwords, int passwordCount, int refuse);
  int GetCount() const;
  int Play();
  int Stop();
  int Pause(int pause);
  int SetPlayRate(int rate);
  int GetPlayTime(int* ms) const;
  int SetPlayTime(int ms);
  int PlayFirstFrame();
  // 0 when a picture was written, 1 when none could be or no channel is open.
  int GetFirstFrameBmp(const char* path);
  int GetFrameBmp(int ms, const char* path);
  // 1 for a channel outside the group or one that failed to open.
  int GetVideoSize(int channel, int* width, int* height);
  int GetFileInfo(FileInfo* out);
  int GetTerminalInfo(TerminalInfo* out);
  int GetIOName(IONameBlock* out);
  int ShowOSDText(int channel, int slot, const char* text, int x, int y, int fromBottom,
                  COLORREF colour);
  int SetPlayRect(int channel, const RECT* rect);
  int SetMirrorMode(int channel, int mirror);
  int CaptureBMP(int channel, const char* path);
  int ReadFirstGPSInfo(int channel, int maxReads, GpsRecord* out);
  // flags holds one entry for each channel of the group.
  int SetVideoSHParam(const int* flags, int saturation, int hue, int brightness, int contrast);
  int AdjustedWnd();
  // Sets every channel's volume; it stays in force for the groups opened
  // after this one.
  int SetVolume(int volume);
  static int LastVolume();
  int SetDisplayCallBack(void* user, DisplayCallback callback);
  int PlaySound(int channel);
  int StopSound();
  int SetMsgInitDraw(HWND window, uint32_t message);
  int SetEndCallBack(void* user, EndCallback callback);
  int SetBFrameCallBack(void* user, InfoFrameCallback callback);

  // Called by the channels.
  void PostInitDraw(int channel);
  void OnInfoFrame(int channel, const uint8_t* data, uint32_t length, uint64_t timeStamp);
  uint64_t Clock() const { return clock_.Now(); }
  int Rate() const { return clock_.Rate(); }
  // Milliseconds to wait until the clock reaches t (CGroupClock::WaitMsUntil).
  uint32_t WaitMsUntil(uint64_t t) const { return clock_.WaitMsUntil(t); }
  // Past the group end with every channel at its end, until the clock or the
  // channels leave it.
  bool AtEnd() const { return ended_ != 0; }

  uint64_t GroupStart() const { return groupStart_; }
  int GroupDurationMs() const { return durationMs_; }
  // The channel in slot index, or null.
  CPlayer* Channel(int index) const;

 private:
  static int ClockMain(void* self);
  void ClockLoop();
  // Watches for the end under the clock lock; how long the clock thread may
  // sleep before it looks again.
  uint32_t Tick();
  bool CheckEnd();
  // Starts or stops the clock under the clock lock.
  void RunClock(bool running);
  void WakeChannels();
  // The channel for a per-channel operation: result 1 when the index lies
  // outside the group, else 0 with channel null when it failed to open.
  int Slot(int index, CPlayer** channel) const;
  CPlayer* FirstOpened() const;
  template <typename Fn>
  void ForEachOpened(Fn fn) const;

  std::unique_ptr<CPlayer> channels_[kMaxChannels];
  int count_ = 0;
  uint64_t groupStart_ = 0;
  uint64_t groupEnd_ = 0;
  CMutexLock clockLock_;
  std::atomic<int> paused_{0};
  CGroupClock clock_;
  int durationMs_ = 0;
  std::atomic<int> ended_{0};
  // Under the clock lock.
  EndCallback endCallback_ = nullptr;
  void* endUser_ = nullptr;
  // Guards the info callback, the last info time stamp and the size-change
  // message.
  CMutexLock callbackLock_;
  InfoFrameCallback infoCallback_ = nullptr;
  void* infoUser_ = nullptr;
  uint64_t lastInfo_ = 0;
  HWND msgWindow_ = nullptr;
  uint32_t msgId_ = 0;
  CThreadBase clockThread_;
  // Wakes the clock thread to look for the end again.
  CWakeEvent clockWake_;
};
