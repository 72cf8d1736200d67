// One channel of a player group: a recording opened through a plug-in, shown
// in one window and optionally heard. Its reader thread reads frames into a
// video and an audio queue, presents each picture when the group's clock
// reaches it, forwards info frames to the group and draws the last picture
// again when a setting changes its look.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/mutex_lock.h"
#include "base/thread_base.h"
#include "engine/adec.h"
#include "engine/channel_owner.h"
#include "engine/draw.h"
#include "engine/fenu.h"
#include "engine/frame_queue.h"
#include "engine/frame_router.h"
#include "engine/packet_queue.h"
#include "engine/vdec.h"
#include "engine/wake_event.h"
#include "engine/wave.h"
#include "plugins/framework/info_block.h"

class CMulPlay;

class CPlayer : public CChannelOwner {
 public:
  // Once a picture is due, the reader decodes it together with those that
  // follow within this span, at most this many: back to back, the decoder
  // finds its tables and the reference pictures still in the caches, where
  // one picture every 40 ms finds them cold and costs near half as much
  // again. The pictures wait, decoded, to be shown each on time; each waiting
  // D1 picture holds near 0.6 MB, which bounds the burst.
  static constexpr uint64_t kBurstUs = 200000;
  static constexpr int kBurstPictures = 5;

  // The process-wide switch of the watermark verdict in OSD slot 5.
  static void SetWatermarkCheck(int on);

  // The group is not owned; index is this channel's slot in it.
  CPlayer(CMulPlay* group, int index);
  ~CPlayer() override;
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // 0, or the plug-in's open result (1, or 2 for an encrypted recording that
  // no password fits while refuse is set).
  int Open(const char* plugin, const char* path, int channel, HWND window,
           const PasswordEntry* passwords, int passwordCount, int refuse);
  int Close();
  // Rewinds and starts the reader; 1 when no recording is open.
  int Play();
  // 1 when no reader runs.
  int Stop();
  // The sound stops with the group; sound switched on or back to normal
  // speed during a pause starts when the group resumes.
  int Pause(int pause);
  int SoundOn();
  int SoundOff();
  // The group's rate changed or it reached or left its end: sound is heard
  // only at normal speed and before the end.
  void GroupChanged();
  int SetVolume(int volume);
  int Volume() const { return wave_.Volume(); }
  // The wave output runs; it is closed while the group is paused or at its
  // end, where a running output would wake for every period of silence.
  bool SoundRunning() const { return heard_; }
  void ClearQueues();
  // Shows the pictures at the key frame at or before timeStamp and leaves
  // reading there.
  int Seek(uint64_t timeStamp);
  int ShowKey(bool fromStart);
  // 0 when a picture was written, 1 when none could be.
  int FrameBmp(uint64_t timeStamp, const char* path);
  int FirstFrameBmp(const char* path);
  int CaptureBMP(const char* path);
  // 0 with the first valid GPS fix within maxReads frame pairs copied out.
  int ReadFirstGPSInfo(int maxReads, GpsRecord* out);
  int GetVideoSize(int* width, int* height);
  int GetFileInfo(FileInfo* out);
  int GetTerminalInfo(TerminalInfo* out);
  int GetIOName(IONameBlock* out);

  int SetOSDText(int slot, const char* text, int x, int y, int fromBottom, COLORREF colour);
  int SetPlayRect(const RECT* rect);
  int SetMirrorMode(int mirror);
  int SetDisplayCallBack(void* user, DisplayCallback callback);
  int SetColour(int saturation, int hue, int brightness, int contrast);
  int AdjustedWnd();

  void PostInitDraw() override;
  void ChooseAudioDecoder(const uint8_t* block, int length) override;

  // A control changed the group or its clock: a waiting reader looks again.
  void Wake() { wake_.Notify(); }
  // Reading has reached the end of the file and every picture read is shown.
  // A frame held for want of room means reading has not ended: the end is
  // found only by a read, which comes after every held frame has gone.
  bool AtEnd() {
    return endOfFile_ && videoQueue_.Count() == 0 &&
           (!videoDecoder_ || videoDecoder_->AheadCount() == 0);
  }
  uint64_t FirstTimeStamp() const { return firstTimeStamp_; }
  // Held by the reader for each step; the group holds every channel's to
  // seek them all as one step.
  CMutexLock* PlayerLock() { return &lock_; }
  // Audio blocks waiting to be heard.
  int AudioQueued() { return audioQueue_.Count(); }

 private:
  static int ReaderMain(void* self);
  void ReaderLoop();
  // One step of the reader under the player lock; false when nothing could
  // be read or presented, so the reader may wait.
  bool Step();
  // Reads up to count frame pairs (with keyOnly, pairs that are not key
  // frames are passed over), after the frames held for want of room and
  // until a queue has no room; the number of pairs read.
  int ReadFrames(int count, bool keyOnly);
  // Reads on when the video queue has run dry, until pairs, the pairs read
  // so far, reaches most: the queue takes a frame larger than its room only
  // alone, and those read after it wait until it is taken.
  void ReadWhenDry(int& pairs, int most, bool keyOnly);
  // Drops the queued sound that is never to be heard; true when it freed
  // room.
  bool MakeAudioRoom();
  // Clock time at which sound held for want of room is sure to find it;
  // UINT64_MAX when no sound is held.
  uint64_t AudioRoomAt();
  bool IsDue(uint64_t timeStamp) const;
  // Forwards the info frames left in a video queue that holds no picture;
  // true when there were any.
  bool ForwardInfoOnly();
  // Draws the last picture when it was skipped and a screen refresh has
  // passed since the last drawing; how long the reader may wait.
  uint32_t DrawSkippedPicture();
  // How long the reader may wait before its next picture is due.
  uint32_t MsUntilDue() const;
  // Hands an info frame taken from the video queue to the group.
  void ForwardInfo(const FrameQueueEntry& entry, const CPacket& frame);
  // Decodes the next picture frame and shows its pictures.
  int PresentNext();
  // Decodes the next picture frame and those that follow it closely, then
  // shows the first picture; the others wait for their time.
  void DecodeBurst();
  // Whether the picture shown next is drawn: faster than normal, at most
  // once a screen refresh.
  void ChooseDrawing();
  void ShowWatermark(const CPacket& frame);
  // A setting changed how the picture looks: the reader draws it again.
  void RequestRedraw();
  // Hands the frames queued, then up to 40 key frames read on, to the
  // decoder's BMP writer until one gives a picture.
  int WriteFirstPicture(const char* path);
  // Starts or stops the wave output to match the sound switch, the rate
  // and the pause; under the player lock.
  void FollowSound();

  CThreadBase reader_;
  CWakeEvent wake_;
  // Clock time at which the next picture is due; the reader's own.
  uint64_t wakeAt_ = 0;
  bool shown_ = false;
  CPacketQueue videoQueue_;
  CFrameQueue audioQueue_;
  CFrameRouter router_{&videoQueue_, &audioQueue_, [this] { return MakeAudioRoom(); }};
  CDraw draw_;
  std::unique_ptr<CVDEC> videoDecoder_;
  CWave wave_;
  std::unique_ptr<CADEC> audioDecoder_;
  int audioCodec_ = 0;
  int audioVariant_ = 0;
  CMutexLock lock_;
  std::atomic<bool> redrawWanted_{false};
  // Tick of the last picture drawn; under the player lock.
  // Written by whichever thread presents, read by the reader when idle.
  std::atomic<uint32_t> lastDrawTick_{0};
  std::unique_ptr<CFenu> fenu_;
  FileInfo fileInfo_{};
  std::atomic<bool> endOfFile_{false};
  uint64_t firstTimeStamp_ = 0;
  bool deviceMarks_ = false;
  bool soundOn_ = false;
  std::atomic<bool> heard_{false};
  bool paused_ = false;
  CMulPlay* group_;
  int index_;
};
