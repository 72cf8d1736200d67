// Video decoder on the H.264 decoder library; used for playback of most
// recordings and for every conversion. It waits for a key frame, skips a
// frame handed in twice, and starts every frame with a start code.
#pragma once

#include "engine/vdec.h"
#include "platform/hisi/hi264_dec.h"

class CVDECHis : public CVDEC {
 public:
  CVDECHis() = default;
  ~CVDECHis() override { Close(); }

  int DecodePacketToBmp(int type, CPacket frame, uint64_t timeStamp, const char* path) override;
  int Open() override;
  // 1 when at least one picture came out; 0 for a frame skipped, refused or
  // without picture.
  int DecodePacket(int type, CPacket frame, uint64_t timeStamp) override;
  int Close() override;

 protected:
  PictureRef RefLatest() override;

 private:
  // Steps shared by both decode paths; false when the frame is not decoded.
  bool Accept(int type, CPacket& frame, uint64_t timeStamp);
  // The first picture the frame gives, or the next one held with a null
  // frame.
  int Decode(const CPacket* frame, Hi264Picture* out);

  HI264_HANDLE decoder_ = nullptr;
  int lastType_ = -1;
  uint64_t lastTimeStamp_ = 0;
};
