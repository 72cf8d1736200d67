/*
 * Wraps one playing group of the engine: OpenFile obtains the play_ handle, CloseFile gives it up,
 * and the calls in between test it before they reach the engine. The playing, paused, sound,
 * volume and rate fields record what was asked for, not what the engine answered. Stop and
 * CloseFile clear them through ResetState, except the volume, which outlives the group as the
 * plug-in name does. Callbacks and the size message are registered on the handle, so they are set
 * after OpenFile and again for each new group.
 */
#include "app/playback/kamuer.h"

#include <algorithm>
#include <cstring>

#include "app/playback/dlg_password.h"
#include "app/playback/engine_arguments.h"
#include "app/playback/playback_messages.h"

namespace {

constexpr int kFirstGpsChannel = 0;
constexpr int kFirstGpsReads = 500;
constexpr int kAllChannels = -1;
constexpr int kOsdSlot = 1;
constexpr COLORREF kOsdWhite = 0xFFFFFF;

}  // namespace

CKamuer::CKamuer() = default;

CKamuer::~CKamuer() {
  // Must come before CloseFile, which clears play_; after that Stop would return without reaching
  // the engine.
  Stop();
  CloseFile();
}

void CKamuer::ResetState() {
  playing_ = false;
  paused_ = false;
  soundOn_ = false;
  // No real channel equals -1, so the next PlaySound counts as a change of channel.
  soundChannel_ = -1;
  rate_ = 0;
}

void CKamuer::SetPluginName(const char* name) {
  std::memset(plugin_, 0, sizeof(plugin_));
  // Copies at most 47 bytes; the zero fill above keeps the last byte as terminator. A null name
  // just clears the old one.
  if (name) std::memcpy(plugin_, name, strnlen(name, sizeof(plugin_) - 1));
}

int CKamuer::OpenFile(std::span<const std::string> paths, std::span<const int> channels,
                      std::span<const HWND> windows, bool promptAllowed) {
  // Runs before the arguments are checked, so a refused open also leaves no group open.
  CloseFile();
  const int n = static_cast<int>(paths.size());
  std::vector<PathSlot> table;
  // The engine is told n and given three parallel arrays, so channels and windows may be longer
  // than paths but not shorter.
  if (n == 0 || channels.size() < paths.size() || windows.size() < paths.size() ||
      !MakePathTable(paths, table))
    return 1;
  // The refuse flag is set so that an encrypted group without a fitting
  // password answers 2 and can be asked for, rather than playing scrambled.
  const int result = OpenWithPasswordPrompt(
      [&](const PasswordEntry* list, int count) {
        // A PathSlot is exactly MAX_PATH chars, so the vector's storage reads as rows of that
        // length. The table lives until OpenFile returns, which covers every call of this lambda.
        return _KAMU_OpenFile(plugin_, reinterpret_cast<const char(*)[MAX_PATH]>(table.data()),
                              channels.data(), windows.data(), n, list, count, 1, &play_);
      },
      promptAllowed);
  rate_ = 0;
  // Set only for an opened group; SetColourParams sizes its flag array by it.
  if (result == 0) channelCount_ = n;
  return result;
}

void CKamuer::CloseFile() {
  if (play_) _KAMU_CloseFile(play_);
  // Makes a second CloseFile skip the engine, and with it the one the destructor makes after an
  // explicit close.
  play_ = nullptr;
  channelCount_ = 0;
  ResetState();
}

bool CKamuer::Play() {
  if (!play_) return false;
  playing_ = true;
  // Play also ends a pause.
  paused_ = false;
  return _KAMU_Play(play_) == 0;
}

bool CKamuer::Pause(bool pause) {
  if (!play_) return false;
  paused_ = pause;
  return _KAMU_Pause(play_, pause ? 1 : 0) == 0;
}

bool CKamuer::Stop() {
  if (!play_) return false;
  ResetState();
  return _KAMU_Stop(play_) == 0;
}

// At the limit the same rate is sent again: from 6, min(7, 6) gives 6.
bool CKamuer::Faster() { return SetRate(std::min(rate_ + 1, kMaxRate)); }

bool CKamuer::Slower() { return SetRate(std::max(rate_ - 1, -kMaxRate)); }

// Takes the rate as given; only Faster and Slower hold it within kMaxRate.
bool CKamuer::SetRate(int rate) {
  if (!play_) return false;
  rate_ = rate;
  return _KAMU_SetPlayRate(play_, rate) == 0;
}

bool CKamuer::Seek(int ms) { return play_ && _KAMU_SetPlayTime(play_, ms) == 0; }

int CKamuer::GetPlayTime() const {
  int ms = 0;
  if (play_) _KAMU_GetPlayTime(play_, &ms);
  return ms;
}

int CKamuer::GetDuration() const {
  // Zeroed, so the duration is 0 while no group is open.
  FileInfo info{};
  if (play_) _KAMU_GetFileInfo(play_, &info);
  return static_cast<int>(info.durationMs);
}

bool CKamuer::PlaySound(int channel) {
  if (!play_) return false;
  // Going from channel 0 to 2 stops the sound first, then starts 2. StopSound keeps soundChannel_,
  // so turning the same channel on again skips this stop.
  if (channel != soundChannel_) {
    soundChannel_ = channel;
    _KAMU_StopSound(play_);
  }
  soundOn_ = true;
  return _KAMU_PlaySound(play_, channel) == 0;
}

bool CKamuer::StopSound() {
  if (!play_) return false;
  soundOn_ = false;
  return _KAMU_StopSound(play_) == 0;
}

bool CKamuer::SetVolume(int volume) {
  if (!play_) return false;
  volume_ = volume;
  return _KAMU_SetVolume(play_, volume) == 0;
}

bool CKamuer::CaptureBmp(const std::string& path, int channel) {
  PathSlot slot;
  // The order matters: slot is uninitialised until MakePathSlot fills it, and the engine call is
  // reached only when that succeeded.
  return play_ && !path.empty() && MakePathSlot(path, slot) &&
         _KAMU_CaptureBMP(play_, channel, slot.data()) == 0;
}

bool CKamuer::GetFirstFrameBmp(const std::string& path) {
  PathSlot slot;
  return play_ && MakePathSlot(path, slot) && _KAMU_GetFirstFrameBmp(play_, slot.data()) == 0;
}

bool CKamuer::GetFrameBmp(const std::string& path, int ms) {
  PathSlot slot;
  return play_ && MakePathSlot(path, slot) && _KAMU_GetFrameBmp(play_, ms, slot.data()) == 0;
}

bool CKamuer::AdjustWindows() { return play_ && _KAMU_AdjustedWnd(play_) == 0; }

bool CKamuer::SetMirror(int channel, bool on) {
  return play_ && _KAMU_SetMirrorMode(play_, channel, on ? 1 : 0) == 0;
}

bool CKamuer::ReadFirstGpsInfo(GpsRecord& out) {
  return play_ && _KAMU_ReadFirstGPSInfo(play_, kFirstGpsChannel, kFirstGpsReads, &out) == 0;
}

bool CKamuer::ShowOsdText(const char* text, int slot, int x, int y, bool fromBottom,
                          COLORREF colour) {
  return play_ && text &&
         _KAMU_ShowOSDText(play_, kAllChannels, slot, text, x, y, fromBottom ? 1 : 0, colour) == 0;
}

bool CKamuer::ShowOsdTextW(const QString& text, int x, int y, bool fromBottom) {
  // The temporary UTF-8 bytes live until the end of this statement, so the pointer is good for
  // this call only.
  return ShowOsdText(text.toUtf8().constData(), kOsdSlot, x, y, fromBottom, kOsdWhite);
}

bool CKamuer::SetInfoFrameCallback(void* user, InfoFrameCallback callback) {
  return play_ && _KAMU_SetBFrameCallBack(play_, user, callback) == 0;
}

bool CKamuer::SetEndCallback(void* user, EndCallback callback) {
  return play_ && _KAMU_SetEndCallBack(play_, user, callback) == 0;
}

bool CKamuer::SetDisplayCallback(void* user, DisplayCallback callback) {
  return play_ && _KAMU_SetDisplayCallBack(play_, user, callback) == 0;
}

// True means only that a group is open; the engine's own result is not passed on, here and in the
// four getters below.
bool CKamuer::SetSizeMessage(HWND window) {
  if (!play_) return false;
  _KAMU_SetMsgInitDraw(play_, window, UM_VIDEO_SIZE_CHANGED);
  return true;
}

bool CKamuer::GetVideoSize(int channel, int& width, int& height) {
  if (!play_) return false;
  _KAMU_GetVideoSize(play_, channel, &width, &height);
  return true;
}

bool CKamuer::GetFileInfo(FileInfo& out) {
  if (!play_) return false;
  _KAMU_GetFileInfo(play_, &out);
  return true;
}

bool CKamuer::GetTerminalInfo(TerminalInfo& out) {
  if (!play_) return false;
  _KAMU_GetTerminalInfo(play_, &out);
  return true;
}

bool CKamuer::GetIONames(IONameBlock& out) {
  if (!play_) return false;
  _KAMU_GetIOName(play_, &out);
  return true;
}

bool CKamuer::SetPlayRect(int channel, const RECT* rect) {
  return play_ && _KAMU_SetPlayRect(play_, channel, rect) == 0;
}

bool CKamuer::SetColourParams(std::span<const int> flags, int saturation, int hue, int brightness,
                              int contrast) {
  if (!play_) return false;
  // Must stay alive across the engine call, which receives a bare pointer without a length.
  const std::vector<int> all = ChannelFlags(flags, channelCount_);
  return _KAMU_SetVideoSHParam(all.data(), play_, saturation, hue, brightness, contrast) == 0;
}
