// The playback handle's exports: each returns 1 for a null handle and
// otherwise forwards to the group.
#include <new>

#include "engine/kamu.h"

namespace {

// Runs fn before returning, so the callers' lambdas may capture their arguments by reference. A
// null handle gives 1 without calling fn.
template <typename Fn>
int WithPlay(CMulPlay* play, Fn fn) {
  return play ? fn(*play) : 1;
}

}  // namespace

// On success the caller owns the handle and must end it with _KAMU_CloseFile. One opened channel
// is enough for success, so some of the n channels may still be missing. *out is written only on
// success; after a failure it keeps its old value.
int _KAMU_OpenFile(const char* plugin, const char (*paths)[MAX_PATH], const int* channels,
                   const HWND* windows, int n, const PasswordEntry* passwords, int passwordCount,
                   int refuse, CMulPlay** out) {
  if (!out || !paths) return 1;
  // The non-throwing form turns a failed allocation into result 1 instead of an exception leaving
  // a C function.
  auto* play = new (std::nothrow) CMulPlay;
  if (!play) return 1;
  // paths[0] decays to a pointer to the first character; Open steps from there by MAX_PATH, so
  // slot 2 starts at 2 * MAX_PATH. Open itself refuses null channels or windows and a bad n.
  const int result =
      play->Open(plugin, paths[0], channels, windows, n, passwords, passwordCount, refuse);
  if (result != 0) {
    delete play;
    return result;
  }
  *out = play;
  return 0;
}

// The destructor stops the channels and the clock thread before it closes the channels, so no
// separate _KAMU_Stop is needed. The handle is invalid afterwards.
int _KAMU_CloseFile(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) {
    delete &p;
    return 0;
  });
}

// Counts the channels that opened, not those asked for: four requested with one failure give 3.
int _KAMU_GetCount(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.GetCount(); });
}

int _KAMU_SetMsgInitDraw(CMulPlay* play, HWND window, uint32_t message) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetMsgInitDraw(window, message); });
}

int _KAMU_GetVideoSize(CMulPlay* play, int channel, int* width, int* height) {
  return WithPlay(play, [&](CMulPlay& p) { return p.GetVideoSize(channel, width, height); });
}

int _KAMU_GetFileInfo(CMulPlay* play, FileInfo* out) {
  return WithPlay(play, [&](CMulPlay& p) { return p.GetFileInfo(out); });
}

int _KAMU_GetTerminalInfo(CMulPlay* play, TerminalInfo* out) {
  return WithPlay(play, [&](CMulPlay& p) { return p.GetTerminalInfo(out); });
}

int _KAMU_GetIOName(CMulPlay* play, IONameBlock* out) {
  return WithPlay(play, [&](CMulPlay& p) { return p.GetIOName(out); });
}

int _KAMU_AdjustedWnd(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.AdjustedWnd(); });
}

// Restarts at the group start with rate 0 and pause cleared, so a rate or position meant for this
// run has to be set after it.
int _KAMU_Play(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.Play(); });
}

int _KAMU_Stop(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.Stop(); });
}

// Any nonzero value pauses. Zero lets the clock run again, unless the group has ended, in which
// case it stays halted.
int _KAMU_Pause(CMulPlay* play, int pause) {
  return WithPlay(play, [&](CMulPlay& p) { return p.Pause(pause); });
}

// Only checks the handle; no picture is stepped.
int _KAMU_PlayOneByOne(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay&) { return 0; });
}

// Negative rates are slow ones. Going from negative to non-negative or back drops the frames read
// ahead, because they were timed for the other side.
int _KAMU_SetPlayRate(CMulPlay* play, int rate) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetPlayRate(rate); });
}

// Counted from the group start: a clock 2,500,000 us past it gives 2500. A null ms gives 1.
int _KAMU_GetPlayTime(CMulPlay* play, int* ms) {
  return WithPlay(play, [&](CMulPlay& p) { return p.GetPlayTime(ms); });
}

int _KAMU_SetPlayTime(CMulPlay* play, int ms) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetPlayTime(ms); });
}

int _KAMU_PlayFirstFrame(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.PlayFirstFrame(); });
}

int _KAMU_GetFirstFrameBmp(CMulPlay* play, const char* bmpPath) {
  // The path is checked here because the group hands it on unchecked.
  return WithPlay(play, [&](CMulPlay& p) { return bmpPath ? p.GetFirstFrameBmp(bmpPath) : 1; });
}

int _KAMU_GetFrameBmp(CMulPlay* play, int ms, const char* bmpPath) {
  return WithPlay(play, [&](CMulPlay& p) { return bmpPath ? p.GetFrameBmp(ms, bmpPath) : 1; });
}

// Channel -1 puts the text on every opened channel and gives 0 whatever they answer; another index
// must name an opened channel, or the result is 1.
int _KAMU_ShowOSDText(CMulPlay* play, int channel, int slot, const char* text, int x, int y,
                      int fromBottom, COLORREF colour) {
  return WithPlay(play, [&](CMulPlay& p) {
    return p.ShowOSDText(channel, slot, text, x, y, fromBottom, colour);
  });
}

int _KAMU_SetBFrameCallBack(CMulPlay* play, void* user, InfoFrameCallback callback) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetBFrameCallBack(user, callback); });
}

// The callback and its user pointer are replaced together under the clock lock, so the clock
// thread never pairs one with the other's predecessor. Null turns the report off.
int _KAMU_SetEndCallBack(CMulPlay* play, void* user, EndCallback callback) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetEndCallBack(user, callback); });
}

// Switches the given channel on and the others off. An index without an opened channel therefore
// silences the group and still gives 0.
int _KAMU_PlaySound(CMulPlay* play, int channel) {
  return WithPlay(play, [&](CMulPlay& p) { return p.PlaySound(channel); });
}

int _KAMU_StopSound(CMulPlay* play) {
  return WithPlay(play, [](CMulPlay& p) { return p.StopSound(); });
}

int _KAMU_SetVolume(CMulPlay* play, int volume) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetVolume(volume); });
}

// A channel of the group that failed to open gives 0 here, and likewise in _KAMU_SetMirrorMode;
// only an index outside the group gives 1.
int _KAMU_SetPlayRect(CMulPlay* play, int channel, const RECT* rect) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetPlayRect(channel, rect); });
}

// Stubs, answering 0 whatever the handle.
int _KAMU_SetDecCallBack(CMulPlay*, void*, void*) { return 0; }

int _KAMU_SetDisplayCallBack(CMulPlay* play, void* user, DisplayCallback callback) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetDisplayCallBack(user, callback); });
}

int _KAMU_CaptureBMP(CMulPlay* play, int channel, const char* bmpPath) {
  return WithPlay(play, [&](CMulPlay& p) { return bmpPath ? p.CaptureBMP(channel, bmpPath) : 1; });
}

int _KAMU_ReadFirstGPSInfo(CMulPlay* play, int channel, int maxReads, GpsRecord* out) {
  return WithPlay(play, [&](CMulPlay& p) { return p.ReadFirstGPSInfo(channel, maxReads, out); });
}

int _KAMU_SetMirrorMode(CMulPlay* play, int channel, int mirror) {
  return WithPlay(play, [&](CMulPlay& p) { return p.SetMirrorMode(channel, mirror); });
}

// Writes no file; the result is 0 even for a null handle.
int _KAMU_CaptureJPEG(CMulPlay*, int, const char*) { return 0; }

// flags needs an entry for each channel passed at opening, including those that failed, since it
// is indexed by slot. Nonzero applies the four values to that channel, zero leaves it as it is,
// and null flags give 1.
int _KAMU_SetVideoSHParam(const int* flags, CMulPlay* play, int saturation, int hue, int brightness,
                          int contrast) {
  return WithPlay(play, [&](CMulPlay& p) {
    return p.SetVideoSHParam(flags, saturation, hue, brightness, contrast);
  });
}
