// An opened ".krel" recording bound to one of its channels: reads return the
// frames of that channel and the info frames of every channel.
#pragma once

#include "plugins/framework/frame_buffer.h"
#include "plugins/framework/info_block.h"
#include "plugins/framework/rec_file.h"

class CFileKrel : public CRecFile {
 public:
  CFileKrel();
  ~CFileKrel() override;

  int Open(const char* path, int channel, const PasswordEntry* passwords, int count,
           int refuse) override;
  int Close() override;
  int SeekBegin() override;
  int ReadFrame(FrameRecord* frame, FrameRecord* info) override;
  int SeekIFrame(uint64_t timeStamp) override;
  // The next key frame of the bound channel.
  int BackwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  int ForwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  // 0 when the channel has no key frame to seek to.
  uint64_t SeekIFrameAndGetPts(uint64_t timeStamp) override;

 private:
  void ReadHeader();
  // Reads until a frame this channel delivers (with keyOnly: its next key
  // frame) and fills frame; 1 at the end, on a damaged file or at a frame of
  // any channel that is longer than kMaxFrameBytes.
  int ReadNext(FrameRecord* frame, bool keyOnly);

  unsigned long handle_ = 0;
  int channel_ = 0;
  CFrameBuffer frameBuffer_;
  InfoBlockBuffer infoBuffer_;
};
