#include "engine/player.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/auto_lock.h"
#include "engine/audio_decoder_choice.h"
#include "engine/fenu_mgr.h"
#include "engine/mul_play.h"
#include "engine/vdec_h264.h"
#include "engine/vdec_his.h"
#include "platform/core/clock.h"

namespace {

constexpr int kVideoQueueEntries = 300;
constexpr uint32_t kVideoQueueBytes = 1536000;
constexpr int kAudioQueueEntries = 1000;
constexpr uint32_t kAudioQueueBytes = 512000;
// The reader reads ahead while fewer pictures than this are queued.
constexpr int kRefillBelow = 10;
constexpr int kReadPairs = 10;
// A snapshot looks for a picture among this many key frames.
constexpr int kSnapshotPairs = 40;
// A picture at most this far ahead of the clock is due.
constexpr uint64_t kDueAheadUs = 50000;
// A reader with nothing due sleeps until a control or the stop wakes it.
constexpr uint32_t kIdleWaitMs = UINT32_MAX;
// Faster than normal, a channel is drawn at most once a screen refresh
// (60 Hz); the pictures between are decoded but not drawn.
constexpr uint32_t kMinDrawIntervalMs = 16;
constexpr int32_t kVideoTypes[] = {kFrameKeyVideo, kFrameVideo};
constexpr int32_t kAudioTypes[] = {kFrameAudio};
// The sound output takes a heard channel's blocks as it plays them, in step
// with the clock; nobody takes a silent channel's, and switching its sound on
// drops those the clock has passed. So a full audio queue makes room by
// dropping the blocks this far behind the clock, which nobody will hear (a
// sound output that found no device takes nothing either). Younger blocks
// are kept, and the reader waits for the output to play them or the clock
// to make them that old: no sound that could be heard is lost, and no
// picture waits for sound that nobody plays.
constexpr uint64_t kUnheardLagUs = 1000000;
// Picture size reported by a channel without a decoder.
constexpr int kDefaultWidth = 352;
constexpr int kDefaultHeight = 288;

std::atomic<int> watermarkCheck{0};

// Recordings whose file name starts with "i" go to the libavcodec decoder.
bool UsesLibavcodec(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return !name.empty() && std::tolower(static_cast<unsigned char>(name[0])) == 'i';
}

bool IsInfoRecord(const FrameRecord& record) {
  return record.length != 0 && record.type == kFrameInfo;
}

}  // namespace

void CPlayer::SetWatermarkCheck(int on) { watermarkCheck = on; }

CPlayer::CPlayer(CMulPlay* group, int index)
    : wave_(&audioQueue_, this), group_(group), index_(index) {
  wave_.SetVolume(CMulPlay::LastVolume());
}

CPlayer::~CPlayer() { Close(); }

int CPlayer::Open(const char* plugin, const char* path, int channel, HWND window,
                  const PasswordEntry* passwords, int passwordCount, int refuse) {
  Close();
  int error = 1;
  fenu_ = CFenuMgr::GetInstance()->OpenRecording(plugin, path, channel, passwords, passwordCount,
                                                 refuse, &error);
  if (!fenu_) return error;
  fileInfo_ = FileInfo{};
  fenu_->GetFileInfo(&fileInfo_);
  firstTimeStamp_ = fileInfo_.firstTimeStamp;
  endOfFile_ = false;

  WAVEFORMATEX format{};
  int bufferBytes = 0;
  audioCodec_ = audioVariant_ = 0;
  fenu_->GetWaveFormat(&format, &bufferBytes, &audioCodec_, &audioVariant_);
  wave_.SetFormat(format, bufferBytes);

  if (UsesLibavcodec(path)) {
    videoDecoder_ = std::make_unique<CVDECH264>();
  } else {
    videoDecoder_ = std::make_unique<CVDECHis>();
  }
  videoDecoder_->Open();
  videoDecoder_->SetOwner(this);
  videoDecoder_->SetDraw(&draw_);

  audioDecoder_ = ChooseAudioDecoderAtOpen(audioCodec_, audioVariant_);
  wave_.SetDecoder(audioDecoder_.get());

  videoQueue_.Init(kVideoQueueEntries, kVideoQueueBytes);
  audioQueue_.Init(kAudioQueueEntries, kAudioQueueBytes);
  draw_.SetHwnd(window);
  draw_.SetIndex(index_);
  deviceMarks_ = fenu_->HasWatermark() != 0;
  return 0;
}

int CPlayer::Close() {
  Stop();
  // The sound may run without the reader (switched on before play); it must
  // be quiet before its decoder goes.
  wave_.Stop();
  heard_ = false;
  soundOn_ = false;
  if (fenu_) {
    fenu_.reset();
    if (videoDecoder_) videoDecoder_->Close();
    videoDecoder_.reset();
    wave_.SetDecoder(nullptr);
    audioDecoder_.reset();
  }
  return 0;
}

int CPlayer::Play() {
  // A channel that was heard before a replay is heard after it.
  const bool sound = soundOn_;
  Stop();
  if (!fenu_) return 1;
  soundOn_ = sound;
  paused_ = false;
  shown_ = false;
  fenu_->SeekBegin();
  ClearQueues();
  // Stop released the drawing surfaces; a known picture size sets them up
  // again, as no size change will.
  if (videoDecoder_) videoDecoder_->RestoreDrawing();
  {
    CAutoLock hold(&lock_);
    FollowSound();
  }
  reader_.Start(&CPlayer::ReaderMain, this);
  return 0;
}

int CPlayer::Stop() {
  if (!reader_.IsRunning()) return 1;
  reader_.StopEvent().Set();
  wake_.Notify();
  reader_.Stop(INFINITE);
  draw_.FreeDraw();
  CAutoLock hold(&lock_);
  soundOn_ = false;
  FollowSound();
  return 0;
}

int CPlayer::Pause(int pause) {
  CAutoLock hold(&lock_);
  paused_ = pause != 0;
  FollowSound();
  return 0;
}

int CPlayer::SoundOn() {
  CAutoLock hold(&lock_);
  if (soundOn_) return 1;
  soundOn_ = true;
  FollowSound();
  return 0;
}

int CPlayer::SoundOff() {
  CAutoLock hold(&lock_);
  if (!soundOn_) return 1;
  soundOn_ = false;
  FollowSound();
  return 0;
}

void CPlayer::GroupChanged() {
  CAutoLock hold(&lock_);
  FollowSound();
}

void CPlayer::FollowSound() {
  const bool wanted = soundOn_ && !paused_ && group_->Rate() == 0 && !group_->AtEnd();
  if (wanted && !heard_) {
    // Sound queued while nothing was heard (a faster rate, a pause) is older
    // than the pictures.
    audioQueue_.DropUntil(group_->Clock());
    wave_.Play();
    heard_ = true;
  } else if (!wanted && heard_) {
    wave_.Stop();
    heard_ = false;
  }
}

int CPlayer::SetVolume(int volume) { return wave_.SetVolume(volume); }

void CPlayer::ClearQueues() {
  CAutoLock hold(&lock_);
  router_.Drop();
  videoQueue_.Clear();
  audioQueue_.Clear();
  if (videoDecoder_) videoDecoder_->DropAhead();
}

int CPlayer::Seek(uint64_t timeStamp) {
  CAutoLock hold(&lock_);
  if (!fenu_) return 0;
  ClearQueues();
  const std::optional<uint64_t> at = fenu_->SeekAim(timeStamp);
  if (!at) {
    // Before the first frame: the channel starts from its beginning, and its
    // window stays empty until the clock reaches its first picture, which
    // the reader then shows on time like every later one.
    fenu_->SeekBegin();
    videoDecoder_->Blank();
    shown_ = true;
    return 0;
  }
  fenu_->SeekIFrame(*at);
  ShowKey(false);
  fenu_->SeekIFrame(*at);
  ClearQueues();
  return 0;
}

int CPlayer::ShowKey(bool fromStart) {
  CAutoLock hold(&lock_);
  if (!fenu_) return 0;
  int pairs = 0;
  if (fromStart) {
    fenu_->SeekBegin();
    for (int i = 0; i < kReadPairs; ++i) {
      ReadWhenDry(pairs, kReadPairs, true);
      if (PresentNext() != 0) break;
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      ReadWhenDry(pairs, 8, false);
      PresentNext();
    }
  }
  return 0;
}

int CPlayer::FrameBmp(uint64_t timeStamp, const char* path) {
  CAutoLock hold(&lock_);
  if (!fenu_) return 1;
  ClearQueues();
  fenu_->SeekIFrame(timeStamp);
  return WriteFirstPicture(path);
}

int CPlayer::FirstFrameBmp(const char* path) {
  CAutoLock hold(&lock_);
  if (!fenu_) return 1;
  fenu_->SeekBegin();
  return WriteFirstPicture(path);
}

int CPlayer::WriteFirstPicture(const char* path) {
  if (!videoDecoder_) return 1;
  FrameQueueEntry entry{};
  CPacket frame;
  for (int pairs = 0;;) {
    ReadWhenDry(pairs, kSnapshotPairs, true);
    if (!videoQueue_.Take(entry, frame)) return 1;
    if (entry.type == kFrameInfo) continue;
    const int result = videoDecoder_->DecodePacketToBmp(static_cast<int>(entry.type),
                                                        std::move(frame), entry.timeStamp, path);
    if (result != 0) return result == 1 ? 0 : 1;
  }
}

void CPlayer::ReadWhenDry(int& pairs, int most, bool keyOnly) {
  if (videoQueue_.Count() == 0) pairs += ReadFrames(most - pairs, keyOnly);
}

int CPlayer::CaptureBMP(const char* path) {
  return videoDecoder_ ? videoDecoder_->SaveBmp(path) : 1;
}

int CPlayer::ReadFirstGPSInfo(int maxReads, GpsRecord* out) {
  CAutoLock hold(&lock_);
  if (!fenu_ || !out) return 1;
  for (int i = 0; i < maxReads; ++i) {
    FrameRecord first{}, second{};
    if (fenu_->ReadFrame(&first, &second) != 0) break;
    const FrameRecord* info =
        IsInfoRecord(first) ? &first : (IsInfoRecord(second) ? &second : nullptr);
    if (!info || !info->data || info->length < sizeof(InfoBlockHeader) + sizeof(GpsRecord)) {
      continue;
    }
    InfoBlockHeader header;
    std::memcpy(&header, info->data, sizeof(header));
    GpsRecord gps;
    std::memcpy(&gps, info->data + sizeof(header), sizeof(gps));
    if ((header.flags & kInfoHasGps) && gps.valid != 0) {
      *out = gps;
      return 0;
    }
  }
  return 1;
}

int CPlayer::GetVideoSize(int* width, int* height) {
  const int w = videoDecoder_ ? videoDecoder_->Width() : kDefaultWidth;
  const int h = videoDecoder_ ? videoDecoder_->Height() : kDefaultHeight;
  if (width) *width = w;
  if (height) *height = h;
  return 0;
}

int CPlayer::GetFileInfo(FileInfo* out) {
  out->start = fileInfo_.start;
  out->durationMs = fileInfo_.durationMs;
  out->firstTimeStamp = fileInfo_.firstTimeStamp;
  return 0;
}

int CPlayer::GetTerminalInfo(TerminalInfo* out) { return fenu_ ? fenu_->GetTerminalInfo(out) : 1; }

int CPlayer::GetIOName(IONameBlock* out) { return fenu_ ? fenu_->GetIOName(out) : 1; }

int CPlayer::SetOSDText(int slot, const char* text, int x, int y, int fromBottom, COLORREF colour) {
  draw_.SetOSDText(slot, text, x, y, fromBottom, colour);
  RequestRedraw();
  return 0;
}

int CPlayer::SetPlayRect(const RECT* rect) {
  draw_.SetPlayRect(rect);
  RequestRedraw();
  return 0;
}

int CPlayer::SetMirrorMode(int mirror) {
  draw_.SetMirrorMode(mirror);
  RequestRedraw();
  return 0;
}

int CPlayer::SetDisplayCallBack(void* user, DisplayCallback callback) {
  draw_.SetDisplayCallBack(user, callback);
  RequestRedraw();
  return 0;
}

int CPlayer::SetColour(int saturation, int hue, int brightness, int contrast) {
  draw_.SetColour(saturation, hue, brightness, contrast);
  RequestRedraw();
  return 0;
}

int CPlayer::AdjustedWnd() {
  draw_.AdjustedWnd();
  RequestRedraw();
  return 0;
}

void CPlayer::PostInitDraw() { group_->PostInitDraw(index_); }

void CPlayer::ChooseAudioDecoder(const uint8_t* block, int /*length*/) {
  // Runs on the sound thread while the sound plays; the decoder is deleted
  // only after the sound has stopped.
  audioDecoder_ = ChooseAudioDecoderForBlock(audioCodec_, AnnouncedVoiceBlockSize(block));
  wave_.SetDecoder(audioDecoder_.get());
}

int CPlayer::ReaderMain(void* self) {
  static_cast<CPlayer*>(self)->ReaderLoop();
  return 0;
}

void CPlayer::ReaderLoop() {
  while (!reader_.ShouldStop(0)) {
    bool progressed;
    {
      CAutoLock hold(&lock_);
      progressed = Step();
    }
    // The window keeps its picture: it is drawn again only when a setting
    // changed it or when the last picture decoded was not drawn.
    if (redrawWanted_.exchange(false)) videoDecoder_->Redraw();
    if (!progressed) wake_.Wait(std::min(DrawSkippedPicture(), MsUntilDue()));
  }
}

uint32_t CPlayer::MsUntilDue() const {
  if (wakeAt_ == UINT64_MAX) return kIdleWaitMs;
  return group_->WaitMsUntil(wakeAt_);
}

uint32_t CPlayer::DrawSkippedPicture() {
  if (!videoDecoder_->DrawPending()) return kIdleWaitMs;
  // A picture skipped at a fast rate is drawn too, but no sooner than the
  // next screen refresh: waiting readers would otherwise draw every one.
  const uint32_t now = platform::GetTickCount();
  const uint32_t since = now - lastDrawTick_;
  if (since < kMinDrawIntervalMs) return kMinDrawIntervalMs - since;
  lastDrawTick_ = now;
  videoDecoder_->Redraw();
  return kIdleWaitMs;
}

void CPlayer::RequestRedraw() {
  redrawWanted_ = true;
  wake_.Notify();
}

bool CPlayer::Step() {
  const bool wantsFrames = videoQueue_.Count() < kRefillBelow;
  const bool read = wantsFrames && ReadFrames(kReadPairs, false) > 0;
  // Only a reader that has just tried to make room waits for it: the time
  // may have passed for one that did not.
  const uint64_t roomAt = wantsFrames ? AudioRoomAt() : UINT64_MAX;
  uint64_t next = 0;
  const bool decoded = videoDecoder_->NextAhead(next);
  if (!decoded && !videoQueue_.FindFirstOfTypes(next, kVideoTypes, 2)) {
    // Nothing to show until a control (a seek, a replay) changes the file
    // position, or until there is room for the sound held; the repaint
    // timer still runs.
    wakeAt_ = roomAt;
    return ForwardInfoOnly() || read;
  }
  if (shown_ && !IsDue(next)) {
    wakeAt_ = std::min(next - kDueAheadUs, roomAt);
    return read;
  }
  if (decoded) {
    ChooseDrawing();
    videoDecoder_->ShowAhead();
  } else {
    DecodeBurst();
  }
  return true;
}

int CPlayer::ReadFrames(int count, bool keyOnly) {
  if (!router_.PushHeld()) return 0;
  int taken = 0;
  // A pair whose frame waits for room ends the reading: its info frame
  // waits behind it.
  while (taken < count && !router_.Holding()) {
    FrameRecord frame{}, info{};
    if (fenu_->ReadFrame(&frame, &info) != 0) {
      endOfFile_ = true;
      break;
    }
    if (keyOnly && frame.type != kFrameKeyVideo) continue;
    router_.Route(frame);
    router_.Route(info);
    endOfFile_ = false;
    ++taken;
  }
  return taken;
}

bool CPlayer::MakeAudioRoom() {
  const uint64_t clock = group_->Clock();
  return clock > kUnheardLagUs && audioQueue_.DropBefore(clock - kUnheardLagUs) > 0;
}

uint64_t CPlayer::AudioRoomAt() {
  uint64_t oldest = 0;
  if (!router_.WaitsForAudio() || !audioQueue_.FindFirstOfTypes(oldest, kAudioTypes, 1)) {
    return UINT64_MAX;
  }
  return oldest + kUnheardLagUs + 1;
}

bool CPlayer::IsDue(uint64_t timeStamp) const {
  const uint64_t clock = group_->Clock();
  return timeStamp < clock || timeStamp - clock <= kDueAheadUs;
}

bool CPlayer::ForwardInfoOnly() {
  bool any = false;
  FrameQueueEntry entry{};
  CPacket frame;
  while (videoQueue_.Take(entry, frame)) {
    any = true;
    if (entry.type == kFrameInfo) ForwardInfo(entry, frame);
  }
  return any;
}

void CPlayer::ForwardInfo(const FrameQueueEntry& entry, const CPacket& frame) {
  // The callback reads the block's fields in place: a packet's bytes are
  // aligned for any of them.
  group_->OnInfoFrame(index_, frame.Data(), entry.length, entry.timeStamp);
}

int CPlayer::PresentNext() {
  FrameQueueEntry entry{};
  CPacket frame;
  while (videoQueue_.Take(entry, frame)) {
    if (entry.type == kFrameInfo) {
      ForwardInfo(entry, frame);
      continue;
    }
    ShowWatermark(frame);
    ChooseDrawing();
    const int result = videoDecoder_->DecodePacket(static_cast<int>(entry.type), std::move(frame),
                                                   entry.timeStamp);
    if (result != 0) shown_ = true;
    return result;
  }
  return 0;
}

void CPlayer::DecodeBurst() {
  // The watermark verdict belongs to the picture drawn with it, so with the
  // check on every picture is decoded as it is shown.
  const int most = watermarkCheck != 0 ? 1 : kBurstPictures;
  int pictures = 0;
  uint64_t until = 0;
  FrameQueueEntry entry{};
  CPacket frame;
  while (videoQueue_.Peek(entry)) {
    // Info frames are forwarded with the picture after them, as they come.
    if (pictures > 0 && (entry.type == kFrameInfo || pictures == most || entry.timeStamp > until)) {
      break;
    }
    videoQueue_.Take(entry, frame);
    if (entry.type == kFrameInfo) {
      ForwardInfo(entry, frame);
      continue;
    }
    if (pictures++ == 0) until = entry.timeStamp + kBurstUs;
    ShowWatermark(frame);
    const int result =
        videoDecoder_->DecodeAhead(static_cast<int>(entry.type), std::move(frame), entry.timeStamp);
    if (result != 0) shown_ = true;
  }
  ChooseDrawing();
  videoDecoder_->ShowAhead();
}

void CPlayer::ChooseDrawing() {
  const uint32_t now = platform::GetTickCount();
  const bool draw = group_->Rate() <= 0 || now - lastDrawTick_ >= kMinDrawIntervalMs;
  if (draw) lastDrawTick_ = now;
  videoDecoder_->SetDrawing(draw);
}

void CPlayer::ShowWatermark(const CPacket& frame) {
  draw_.ShowWatermarkVerdict(watermarkCheck != 0, deviceMarks_,
                             [&] { return fenu_->VerifyWatermark(frame.Data(), frame.Size()); });
}
