// One channel of a conversion: a recording opened through its plug-in,
// read ahead into a video queue and (for the channel whose sound is
// written) an audio queue of voice blocks, and taken frame by frame against
// the conversion's frame clock.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/adec.h"
#include "engine/fenu.h"
#include "engine/frame_queue.h"
#include "engine/frame_router.h"
#include "engine/packet_queue.h"
#include "engine/vdec_his.h"

class CSrcFile {
 public:
  CSrcFile() = default;
  virtual ~CSrcFile() = default;
  CSrcFile(const CSrcFile&) = delete;
  CSrcFile& operator=(const CSrcFile&) = delete;

  // Opens the recording (an encrypted one without a fitting password fails
  // with 2) and decodes its first picture so that its size is known. 0, or
  // the plug-in's open result; 1 when no picture could be decoded.
  int Open(const char* plugin, const char* path, int channel, bool reencode,
           const PasswordEntry* passwords, int passwordCount);
  void Close();
  // Gives the audio queue storage: this channel's sound is written.
  void EnableAudio();

  // Positions at the key frame at or before timeStamp and returns that key
  // frame's time stamp; frames later than endTimeStamp (0: no end) count as
  // the end of the recording. Queues and picture start afresh.
  uint64_t Prime(uint64_t timeStamp, uint64_t endTimeStamp);

  // Takes the frame due at clock: the first one when it is earlier or at
  // most 50 ms ahead; with catchUp also every further one not later than
  // clock, so that a channel behind the clock comes back in step. Re-encoding
  // decodes each frame taken. taken tells whether a frame was taken this time
  // (else the previous picture or frame stays). 0 when no video is left.
  int Advance(uint64_t clock, bool catchUp, bool* taken);

  // Decodes the next queued voice block earlier than until into pcm (room
  // for 16,000 bytes), passing over blocks earlier than from: 1 with bytes
  // set (0 when the block could not be decoded), 0 when no such block is
  // queued.
  int DecodeVoiceBlock(int16_t* pcm, int* bytes, uint64_t from, uint64_t until);

  // The frame taken last when copying, starting with a 4-byte start code.
  const uint8_t* FrameData() const { return frame_.Data(); }
  uint32_t FrameLength() const { return frameLength_; }
  bool FrameIsKey() const { return frameType_ == 0; }

  CVDEC& Decoder() { return *vdec_; }
  uint64_t FirstTimeStamp() const { return firstTimeStamp_; }
  uint32_t DurationMs() const { return durationMs_; }
  int FrameRate() const { return frameRate_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  enum ReadKind { kAllPairs = 0, kKeyPairs = 1, kVideoPairs = 2 };
  // Reads up to count frame pairs of the kind, after the frames held for
  // want of room and until a queue has no room; the number of pairs read.
  int ReadFrames(int count, ReadKind kind);
  void Route(const FrameRecord& record);
  void Take();
  bool DecodeFirstPicture();

  std::unique_ptr<CFenu> fenu_;
  bool endOfFile_ = false;
  uint64_t endTimeStamp_ = 0;
  uint64_t firstTimeStamp_ = 0;
  uint32_t durationMs_ = 0;
  int frameRate_ = 25;
  bool reencode_ = false;
  bool audioOn_ = false;
  CFrameQueue audio_;
  std::unique_ptr<CADEC> adec_;
  // Frames of any length a plug-in delivers, each in its own packet.
  CPacketQueue video_;
  std::unique_ptr<CVDECHis> vdec_;
  CPacket frame_;
  uint32_t frameLength_ = 0;
  int frameType_ = -1;
  // Frames and voice blocks read while their queue had no room wait here
  // and go first at the next read.
  CFrameRouter router_{&video_, &audio_};
  int codec_ = 0;
  int variant_ = 0;
  int width_ = 0;
  int height_ = 0;
};
