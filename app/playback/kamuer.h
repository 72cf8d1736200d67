// The program's hold on one playing group of the engine. It keeps beside the
// engine handle what the windows show (playing, paused, sound, volume, rate)
// and turns an encrypted group that no remembered password opens into the
// password prompt. Every call that needs the engine does nothing and answers
// false or 0 while no group is open, so windows may call it in any state.
#pragma once

#include <QString>
#include <span>
#include <string>
#include <vector>

#include "engine/kamu.h"

class CKamuer {
 public:
  static constexpr int kMaxRate = 6;

  CKamuer();
  // Stops and closes the group.
  virtual ~CKamuer();
  CKamuer(const CKamuer&) = delete;
  CKamuer& operator=(const CKamuer&) = delete;

  // The plug-in that accepted the group's recordings (48 bytes are copied).
  void SetPluginName(const char* name);
  const char* GetPluginName() const { return plugin_; }

  // Opens channel i of the group from paths[i] with channel number
  // channels[i] in windows[i]. While the engine finds the group encrypted
  // and no remembered password fits, the password prompt asks for one,
  // when promptAllowed and this is the GUI thread; a worker's open answers
  // 2 at once. 0 opened, 1 failed (also for a path that does not fit the
  // engine's buffers), 2 cancelled or no password. The rate is 0 after it.
  int OpenFile(std::span<const std::string> paths, std::span<const int> channels,
               std::span<const HWND> windows, bool promptAllowed);
  void CloseFile();
  bool IsOpen() const { return play_ != nullptr; }

  bool Play();
  bool Pause(bool pause);
  // Back to the state after opening; the group stays open.
  bool Stop();
  bool IsPlaying() const { return playing_; }
  bool IsPaused() const { return play_ && paused_; }

  // Speed steps -6..6, 0 normal speed; Faster and Slower stop at the ends.
  bool Faster();
  bool Slower();
  bool SetRate(int rate);
  int GetRate() const { return play_ ? rate_ : 0; }

  bool Seek(int ms);
  // Milliseconds since the group start.
  int GetPlayTime() const;
  int GetDuration() const;

  // Sound from one channel at a time.
  bool PlaySound(int channel);
  bool StopSound();
  bool IsMuted() const { return play_ && !soundOn_; }
  int GetSoundChannel() const { return soundChannel_; }
  // Kept for later groups: the volume is never reset.
  bool SetVolume(int volume);
  int GetVolume() const { return volume_; }

  // Pictures as 24-bit bitmaps written to path.
  bool CaptureBmp(const std::string& path, int channel);
  bool GetFirstFrameBmp(const std::string& path);
  bool GetFrameBmp(const std::string& path, int ms);

  // After a cell was moved or resized.
  bool AdjustWindows();
  bool SetMirror(int channel, bool on);
  // The first GPS fix of channel 0 within 500 frames.
  bool ReadFirstGpsInfo(GpsRecord& out);
  // On every channel; text is UTF-8, null is refused.
  bool ShowOsdText(const char* text, int slot, int x, int y, bool fromBottom, COLORREF colour);
  // In slot 1, white.
  bool ShowOsdTextW(const QString& text, int x, int y, bool fromBottom);

  // The callbacks run on engine threads (see engine/kamu.h).
  bool SetInfoFrameCallback(void* user, InfoFrameCallback callback);
  bool SetEndCallback(void* user, EndCallback callback);
  bool SetDisplayCallback(void* user, DisplayCallback callback);
  // The engine posts UM_VIDEO_SIZE_CHANGED to window.
  bool SetSizeMessage(HWND window);

  bool GetVideoSize(int channel, int& width, int& height);
  bool GetFileInfo(FileInfo& out);
  bool GetTerminalInfo(TerminalInfo& out);
  bool GetIONames(IONameBlock& out);
  // rect null: the whole picture.
  bool SetPlayRect(int channel, const RECT* rect);
  // flags: one switch per channel from channel 0; channels beyond them are
  // left unadjusted.
  bool SetColourParams(std::span<const int> flags, int saturation, int hue, int brightness,
                       int contrast);

 private:
  void ResetState();

  char plugin_[48] = {};
  CMulPlay* play_ = nullptr;
  int channelCount_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool soundOn_ = false;
  int volume_ = 100;  // the engine's volume until one is set
  int rate_ = 0;
  int soundChannel_ = -1;
};
