/*
 * Feeds H.264 frames to libavcodec and hands the planar 4:2:0 pictures that come out to the base
 * class without copying them. Both decode paths run Accept, then Send, then Receive until it gives
 * null. Receive fills two frames by turns, because the base class goes on pointing into the planes
 * of the last picture it was handed.
 */
#include "engine/vdec_h264.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Both formats have the same three-plane layout and differ only in sample range; any other layout
// would be misread by the base class.
bool IsPlanar420(int format) {
  return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

int CVDECH264::Open() {
  Close();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  if (!codec) return 0;
  context_ = avcodec_alloc_context3(codec);
  pictures_[0] = av_frame_alloc();
  pictures_[1] = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!context_ || !pictures_[0] || !pictures_[1] || !packet_ ||
      avcodec_open2(context_, codec, nullptr) != 0) {
    // Copes with a half-finished set-up, since the libavcodec free functions accept null pointers
    // and reset the ones they free.
    Close();
    return 0;
  }
  return 1;
}

int CVDECH264::Close() {
  // Must come before the frames are freed, as the held picture may point into their planes.
  LetGo();
  av_packet_free(&packet_);
  av_frame_free(&pictures_[0]);
  av_frame_free(&pictures_[1]);
  avcodec_free_context(&context_);
  return 1;
}

CVDEC::PictureRef CVDECH264::RefLatest() {
  AVFrame* latest = pictures_[latest_];
  // The clone is a new reference to the same buffers, so the planes outlive the reuse of this
  // frame by Receive. A frame without a picture has no buf[0].
  AVFrame* copy = latest && latest->buf[0] ? av_frame_clone(latest) : nullptr;
  return PictureRef(copy, [](void* frame) {
    auto* f = static_cast<AVFrame*>(frame);
    av_frame_free(&f);
  });
}

bool CVDECH264::Accept(int type) {
  // Types above 255 are refused only at the start: a first frame of type 256 is dropped, but after
  // one of type 0 it is taken.
  if (waiting_ && type > 255) return false;
  waiting_ = false;
  return true;
}

bool CVDECH264::Send(const CPacket& frame) {
  if (!context_ || frame.Empty()) return false;
  // The decoder takes a reference to the frame's buffer, not a copy, and
  // lets it go once it has decoded the frame.
  packet_->buf = av_buffer_ref(frame.Buffer());
  if (!packet_->buf) return false;
  packet_->data = frame.Data();
  packet_->size = static_cast<int>(frame.Size());
  const int rc = avcodec_send_packet(context_, packet_);
  av_packet_unref(packet_);
  return rc == 0;
}

const AVFrame* CVDECH264::Receive() {
  // With latest_ 0 the picture goes into pictures_[1] and latest_ becomes 1. When none comes,
  // latest_ stays, so the last picture remains the current one.
  AVFrame* spare = pictures_[latest_ ^ 1];
  if (avcodec_receive_frame(context_, spare) != 0) return nullptr;
  latest_ ^= 1;
  return spare;
}

int CVDECH264::DecodePacket(int type, CPacket frame, uint64_t timeStamp) {
  if (!Accept(type)) return 0;
  Send(frame);
  // Every picture the frame releases is shown, the last one included.
  while (const AVFrame* p = context_ ? Receive() : nullptr) {
    if (!IsPlanar420(p->format)) {
      LetGo();  // the held picture's frame takes the next one
      continue;
    }
    ShowPicture(1, p->width, p->height, p->data[0], p->linesize[0], p->data[1], p->data[2],
                p->linesize[1], timeStamp);
  }
  return 1;
}

int CVDECH264::DecodePacketToBmp(int type, CPacket frame, uint64_t /*timeStamp*/,
                                 const char* path) {
  if (!Accept(type)) return 0;
  Send(frame);
  int result = 0;
  while (const AVFrame* p = context_ ? Receive() : nullptr) {
    if (!IsPlanar420(p->format)) {
      LetGo();
    } else if (result != 0) {  // later pictures are held, not written
      // Also reached after -1, so a failed write is not tried again with a later picture.
      Keep(p->width, p->height, p->data[0], p->linesize[0], p->data[1], p->data[2], p->linesize[1]);
    } else {
      result = KeepAndSave(p->width, p->height, p->data[0], p->linesize[0], p->data[1], p->data[2],
                           p->linesize[1], path);
    }
  }
  return result;
}
