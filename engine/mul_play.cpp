#include "engine/mul_play.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "base/auto_lock.h"

namespace {

// Past the group end, the clock thread looks this often for the channels to
// reach theirs.
constexpr uint32_t kEndPollMs = 10;
// A paused or ended clock sleeps until a control wakes it.
constexpr uint32_t kIdleWaitMs = UINT32_MAX;
// Channels starting a day or more after the group start do not lengthen it.
constexpr uint64_t kMaxGroupDurationMs = 86400000;

std::atomic<int> lastVolume{100};

}  // namespace

template <typename Fn>
void CMulPlay::ForEachOpened(Fn fn) const {
  for (const auto& channel : channels_) {
    if (channel) fn(*channel);
  }
}

CMulPlay::~CMulPlay() {
  Stop();
  for (auto& channel : channels_) {
    if (channel) channel->Close();
    channel.reset();
  }
}

int CMulPlay::Open(const char* plugin, const char* paths, const int* channels, const HWND* windows,
                   int n, const PasswordEntry* passwords, int passwordCount, int refuse) {
  // The channel table has ten slots; a larger group is refused whole.
  if (n <= 0 || n > kMaxChannels || !paths || !channels || !windows) return 1;
  durationMs_ = 0;
  count_ = n;
  int result = 1;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const char* slot = paths + static_cast<size_t>(i) * kPathSlot;
    // A slot without its terminating NUL holds no usable path.
    if (strnlen(slot, kPathSlot) == kPathSlot) {
      result = 1;
      continue;
    }
    auto channel = std::unique_ptr<CPlayer>(new (std::nothrow) CPlayer(this, i));
    if (!channel) break;
    result = channel->Open(plugin, slot, channels[i], windows[i], passwords, passwordCount, refuse);
    if (result != 0) {
      channel->Close();
      continue;
    }
    if (!any || channel->FirstTimeStamp() < groupStart_) groupStart_ = channel->FirstTimeStamp();
    any = true;
    channels_[i] = std::move(channel);
  }
  if (!any) {
    for (auto& channel : channels_) channel.reset();
    count_ = 0;
    return result;
  }
  uint64_t longest = 0;
  ForEachOpened([&](CPlayer& channel) {
    FileInfo info{};
    channel.GetFileInfo(&info);
    const uint64_t d = (channel.FirstTimeStamp() - groupStart_) / 1000 + info.durationMs;
    if (d < kMaxGroupDurationMs && d > longest) longest = d;
  });
  durationMs_ = static_cast<int>(longest);
  groupEnd_ = groupStart_ + longest * 1000;
  clock_.Set(groupStart_);
  lastInfo_ = groupStart_;
  return 0;
}

int CMulPlay::GetCount() const {
  int opened = 0;
  ForEachOpened([&](CPlayer&) { ++opened; });
  return opened;
}

int CMulPlay::Play() {
  CAutoLock hold(&clockLock_);
  clock_.SetRunning(false);
  clock_.Set(groupStart_);
  clock_.SetRate(0);
  paused_ = 0;
  ended_ = 0;
  {
    CAutoLock info(&callbackLock_);
    lastInfo_ = groupStart_;
  }
  ForEachOpened([](CPlayer& channel) { channel.Play(); });
  // Restarting the channels takes a while; the clock starts after it.
  if (!clockThread_.IsRunning()) clockThread_.Start(&CMulPlay::ClockMain, this);
  RunClock(true);
  return 0;
}

int CMulPlay::Stop() {
  ForEachOpened([](CPlayer& channel) { channel.Stop(); });
  clockThread_.StopEvent().Set();
  clockWake_.Notify();
  clockThread_.Stop(INFINITE);
  return 0;
}

int CMulPlay::Pause(int pause) {
  CAutoLock hold(&clockLock_);
  paused_ = pause;
  ForEachOpened([&](CPlayer& channel) { channel.Pause(pause); });
  RunClock(pause == 0 && ended_ == 0);
  return 0;
}

int CMulPlay::SetPlayRate(int rate) {
  const int old = clock_.Rate();
  if (rate == old) return 0;
  CAutoLock hold(&clockLock_);
  // Frames read ahead were timed for the other side of normal speed.
  if ((old < 0) != (rate < 0)) ForEachOpened([](CPlayer& channel) { channel.ClearQueues(); });
  clock_.SetRate(rate);
  ForEachOpened([](CPlayer& channel) {
    channel.GroupChanged();
    channel.Wake();
  });
  clockWake_.Notify();
  return 0;
}

int CMulPlay::GetPlayTime(int* ms) const {
  if (!ms) return 1;
  *ms = static_cast<int>(static_cast<uint32_t>((clock_.Now() - groupStart_) / 1000));
  return 0;
}

int CMulPlay::SetPlayTime(int ms) {
  CAutoLock hold(&clockLock_);
  const uint64_t target = groupStart_ + static_cast<uint64_t>(int64_t{ms} * 1000);
  {
    // Every reader waits until all channels have sought and the clock stands
    // at the target. A reader that ran in between would judge its new frames
    // by the old clock: after a backward seek it would show them at once as
    // late ones and then hold its picture until the clock caught up.
    std::optional<CAutoLock> readers[kMaxChannels];
    for (int i = 0; i < kMaxChannels; ++i) {
      if (channels_[i]) readers[i].emplace(channels_[i]->PlayerLock());
    }
    ForEachOpened([&](CPlayer& channel) { channel.Seek(target); });
    // The time the channels took to show the target is not played.
    clock_.Set(target);
  }
  {
    CAutoLock info(&callbackLock_);
    lastInfo_ = target;
  }
  WakeChannels();
  return 0;
}

int CMulPlay::PlayFirstFrame() {
  ForEachOpened([](CPlayer& channel) { channel.ShowKey(true); });
  return 0;
}

int CMulPlay::GetFirstFrameBmp(const char* path) {
  CPlayer* channel = FirstOpened();
  return channel ? channel->FirstFrameBmp(path) : 1;
}

int CMulPlay::GetFrameBmp(int ms, const char* path) {
  CAutoLock hold(&clockLock_);
  CPlayer* channel = FirstOpened();
  return channel ? channel->FrameBmp(groupStart_ + static_cast<uint64_t>(int64_t{ms} * 1000), path)
                 : 1;
}

int CMulPlay::GetVideoSize(int channel, int* width, int* height) {
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0 || !player) return 1;
  return player->GetVideoSize(width, height);
}

int CMulPlay::GetFileInfo(FileInfo* out) {
  CPlayer* channel = FirstOpened();
  if (!channel || !out) return 1;
  channel->GetFileInfo(out);
  out->durationMs = static_cast<uint32_t>(durationMs_);
  return 0;
}

int CMulPlay::GetTerminalInfo(TerminalInfo* out) {
  CPlayer* channel = FirstOpened();
  return channel ? channel->GetTerminalInfo(out) : 1;
}

int CMulPlay::GetIOName(IONameBlock* out) {
  CPlayer* channel = FirstOpened();
  return channel ? channel->GetIOName(out) : 1;
}

int CMulPlay::ShowOSDText(int channel, int slot, const char* text, int x, int y, int fromBottom,
                          COLORREF colour) {
  if (channel == -1) {
    ForEachOpened([&](CPlayer& c) { c.SetOSDText(slot, text, x, y, fromBottom, colour); });
    return 0;
  }
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0 || !player) return 1;
  return player->SetOSDText(slot, text, x, y, fromBottom, colour);
}

int CMulPlay::SetPlayRect(int channel, const RECT* rect) {
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0) return 1;
  return player ? player->SetPlayRect(rect) : 0;
}

int CMulPlay::SetMirrorMode(int channel, int mirror) {
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0) return 1;
  return player ? player->SetMirrorMode(mirror) : 0;
}

int CMulPlay::CaptureBMP(int channel, const char* path) {
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0 || !player) return 1;
  return player->CaptureBMP(path);
}

int CMulPlay::ReadFirstGPSInfo(int channel, int maxReads, GpsRecord* out) {
  CPlayer* player = nullptr;
  if (Slot(channel, &player) != 0 || !player) return 1;
  return player->ReadFirstGPSInfo(maxReads, out);
}

int CMulPlay::SetVideoSHParam(const int* flags, int saturation, int hue, int brightness,
                              int contrast) {
  if (!flags) return 1;
  for (int i = 0; i < count_; ++i) {
    if (channels_[i] && flags[i] != 0)
      channels_[i]->SetColour(saturation, hue, brightness, contrast);
  }
  return 0;
}

int CMulPlay::AdjustedWnd() {
  ForEachOpened([](CPlayer& channel) { channel.AdjustedWnd(); });
  return 0;
}

int CMulPlay::LastVolume() { return lastVolume; }

int CMulPlay::SetVolume(int volume) {
  lastVolume = volume;
  ForEachOpened([&](CPlayer& channel) { channel.SetVolume(volume); });
  return 0;
}

int CMulPlay::SetDisplayCallBack(void* user, DisplayCallback callback) {
  ForEachOpened([&](CPlayer& channel) { channel.SetDisplayCallBack(user, callback); });
  return 0;
}

int CMulPlay::PlaySound(int channel) {
  for (int i = 0; i < kMaxChannels; ++i) {
    if (!channels_[i]) continue;
    if (i == channel) {
      channels_[i]->SoundOn();
    } else {
      channels_[i]->SoundOff();
    }
  }
  return 0;
}

int CMulPlay::StopSound() {
  ForEachOpened([](CPlayer& channel) { channel.SoundOff(); });
  return 0;
}

int CMulPlay::SetMsgInitDraw(HWND window, uint32_t message) {
  CAutoLock hold(&callbackLock_);
  msgWindow_ = window;
  msgId_ = message;
  return 0;
}

int CMulPlay::SetEndCallBack(void* user, EndCallback callback) {
  CAutoLock hold(&clockLock_);
  endUser_ = user;
  endCallback_ = callback;
  return 0;
}

int CMulPlay::SetBFrameCallBack(void* user, InfoFrameCallback callback) {
  CAutoLock hold(&callbackLock_);
  infoUser_ = user;
  infoCallback_ = callback;
  return 0;
}

void CMulPlay::PostInitDraw(int channel) {
  CAutoLock hold(&callbackLock_);
  if (msgWindow_) msgWindow_->post(msgId_, static_cast<uintptr_t>(channel), 0);
}

void CMulPlay::OnInfoFrame(int channel, const uint8_t* data, uint32_t length, uint64_t timeStamp) {
  // Test and update under one lock, so that two channels carrying the same
  // sample cannot both pass the test.
  CAutoLock hold(&callbackLock_);
  if (timeStamp <= lastInfo_) return;
  if (infoCallback_) {
    infoCallback_(channel, reinterpret_cast<const InfoBlockHeader*>(data), static_cast<int>(length),
                  static_cast<unsigned>(timeStamp), static_cast<unsigned>(timeStamp >> 32),
                  infoUser_);
  }
  lastInfo_ = timeStamp;
}

CPlayer* CMulPlay::Channel(int index) const {
  return index >= 0 && index < kMaxChannels ? channels_[index].get() : nullptr;
}

int CMulPlay::ClockMain(void* self) {
  static_cast<CMulPlay*>(self)->ClockLoop();
  return 0;
}

void CMulPlay::ClockLoop() {
  while (!clockThread_.ShouldStop(0)) {
    uint32_t waitMs;
    {
      CAutoLock hold(&clockLock_);
      waitMs = Tick();
    }
    clockWake_.Wait(waitMs);
  }
}

uint32_t CMulPlay::Tick() {
  if (paused_ || CheckEnd()) return kIdleWaitMs;
  // The readers time their own pictures; the clock thread only has the end
  // to watch for, and sleeps until the clock gets there.
  const uint32_t untilEndMs = clock_.WaitMsUntil(groupEnd_ + 1);
  return untilEndMs == 0 ? kEndPollMs : untilEndMs;
}

bool CMulPlay::CheckEnd() {
  bool allAtEnd = true;
  ForEachOpened([&](CPlayer& channel) { allAtEnd = allAtEnd && channel.AtEnd(); });
  const int ended = clock_.Now() > groupEnd_ && allAtEnd ? 1 : 0;
  if (ended == ended_) return ended != 0;
  ended_ = ended;
  // Halted at the end, the clock plays nothing until it leaves it.
  RunClock(!ended && !paused_);
  // The sound is settled before the end is reported.
  ForEachOpened([](CPlayer& channel) { channel.GroupChanged(); });
  if (ended && endCallback_) endCallback_(0, endUser_);
  return ended != 0;
}

void CMulPlay::RunClock(bool running) {
  clock_.SetRunning(running);
  // Readers found the clock standing still and wait for a control: they
  // work out their pictures' time anew.
  WakeChannels();
}

void CMulPlay::WakeChannels() {
  ForEachOpened([](CPlayer& channel) { channel.Wake(); });
  clockWake_.Notify();
}

int CMulPlay::Slot(int index, CPlayer** channel) const {
  if (index < 0 || index >= count_) return 1;
  *channel = channels_[index].get();
  return 0;
}

CPlayer* CMulPlay::FirstOpened() const {
  for (const auto& channel : channels_) {
    if (channel) return channel.get();
  }
  return nullptr;
}
