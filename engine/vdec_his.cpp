/*
 * Decodes H.264 frames with the Hi264 library and hands its pictures to the base class, to be
 * shown or written as a BMP. Both paths first pass the frame through Accept, which puts in the
 * start code and drops repeats and whatever comes before the first frame of type 0. They then call
 * Decode with the frame once and with null afterwards, until the library wants more data or
 * reports an error.
 */
#include "engine/vdec_his.h"

namespace {

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

bool IsPictureOut(int rc) { return rc == kHi264PictureOut; }
bool IsDone(int rc) { return rc == kHi264NeedMoreData || rc == kHi264Error; }

}  // namespace

int CVDECHis::Open() {
  Close();
  // The largest picture in macroblocks: 45 x 36 is 720 x 576.
  const Hi264DecAttr attr{0, 0, 45, 36, 0, 0, {0, 0}};
  decoder_ = Hi264DecCreate(&attr);
  return decoder_ ? 1 : 0;
}

int CVDECHis::Close() {
  // The held planes may be the library's own, so they are forgotten before the decoder goes.
  LetGo();
  if (decoder_) Hi264DecDestroy(decoder_);
  decoder_ = nullptr;
  return 1;
}

CVDEC::PictureRef CVDECHis::RefLatest() {
  return PictureRef(decoder_ ? Hi264DecRefPicture(decoder_) : nullptr, &Hi264DecReleasePicture);
}

bool CVDECHis::Accept(int type, CPacket& frame, uint64_t timeStamp) {
  // A frame too short for a start code is no H.264 frame; writing one would
  // pass its end.
  if (frame.Size() < 4) return false;
  std::copy(kStartCode, kStartCode + 4, frame.Data());
  // A repeat must match in both type and time stamp; two frames of different type may share a
  // stamp.
  if (type == lastType_ && timeStamp == lastTimeStamp_) return false;
  // Remembered before the check for type 0, so a frame refused there counts as a repeat when it
  // comes again.
  lastType_ = type;
  lastTimeStamp_ = timeStamp;
  if (waiting_ && type != 0) return false;
  waiting_ = false;
  return true;
}

int CVDECHis::Decode(const CPacket* frame, Hi264Picture* out) {
  if (!frame) return Hi264DecFrame(decoder_, nullptr, 0, 0, out, 0);
  return Hi264DecFrameShared(decoder_, frame->Buffer(), frame->Size(), 0, out, 0);
}

int CVDECHis::DecodePacket(int type, CPacket frame, uint64_t timeStamp) {
  if (!decoder_ || !Accept(type, frame, timeStamp)) return 0;
  int result = 0;
  Hi264Picture p{};
  for (int rc = Decode(&frame, &p); !IsDone(rc); rc = Decode(nullptr, &p)) {
    if (!IsPictureOut(rc)) continue;
    // A picture that is not displayable is handed over too, with draw flag 0, and still makes the
    // result 1.
    ShowPicture(p.displayable ? 1 : 0, static_cast<int>(p.width), static_cast<int>(p.height), p.y,
                static_cast<int>(p.yStride), p.u, p.v, static_cast<int>(p.uvStride), timeStamp);
    result = 1;
  }
  return result;
}

int CVDECHis::DecodePacketToBmp(int type, CPacket frame, uint64_t timeStamp, const char* path) {
  if (!decoder_ || !Accept(type, frame, timeStamp)) return 0;
  Hi264Picture p{};
  for (int rc = Decode(&frame, &p); !IsDone(rc); rc = Decode(nullptr, &p)) {
    if (!IsPictureOut(rc)) continue;
    return KeepAndSave(static_cast<int>(p.width), static_cast<int>(p.height), p.y,
                       static_cast<int>(p.yStride), p.u, p.v, static_cast<int>(p.uvStride), path);
  }
  return 0;
}
