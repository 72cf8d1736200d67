// Video decoder on libavcodec's H.264 decoder; used for playback of
// recordings whose file name begins with "i". Frames go to the decoder at
// once, without waiting for a key frame.
#pragma once

#include "engine/vdec.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class CVDECH264 : public CVDEC {
 public:
  CVDECH264() = default;
  ~CVDECH264() override { Close(); }

  int DecodePacketToBmp(int type, CPacket frame, uint64_t timeStamp, const char* path) override;
  int Open() override;
  // 0 for a type above 255 while no frame was accepted yet; else 1, also
  // when no picture came out.
  int DecodePacket(int type, CPacket frame, uint64_t timeStamp) override;
  int Close() override;

 protected:
  PictureRef RefLatest() override;

 private:
  bool Accept(int type);
  bool Send(const CPacket& frame);
  // The next picture the decoder gives, or null. Pictures come in two frames
  // by turns, so the last one handed over stays whole while the next is
  // taken.
  const AVFrame* Receive();

  AVCodecContext* context_ = nullptr;
  AVFrame* pictures_[2] = {nullptr, nullptr};
  int latest_ = 0;
  AVPacket* packet_ = nullptr;
};
