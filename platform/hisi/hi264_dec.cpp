#include "platform/hisi/hi264_dec.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

// Pictures come out in two frames by turns, so that the last one given out
// stays whole while the next is decoded.
struct Decoder {
  AVCodecContext* context = nullptr;
  AVFrame* frames[2] = {nullptr, nullptr};
  int latest = 0;
  AVPacket* packet = nullptr;

  AVFrame* spare() { return frames[latest ^ 1]; }

  ~Decoder() {
    av_packet_free(&packet);
    av_frame_free(&frames[0]);
    av_frame_free(&frames[1]);
    avcodec_free_context(&context);
  }
};

bool IsPlanar420(int format) {
  return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

int TakePicture(Decoder& d, Hi264Picture* out) {
  const int rc = avcodec_receive_frame(d.context, d.spare());
  if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return kHi264NeedMoreData;
  if (rc < 0 || !IsPlanar420(d.spare()->format)) return kHi264Error;
  d.latest ^= 1;
  const AVFrame& f = *d.frames[d.latest];
  *out = Hi264Picture{};
  out->y = f.data[0];
  out->u = f.data[1];
  out->v = f.data[2];
  out->width = static_cast<uint32_t>(f.width);
  out->height = static_cast<uint32_t>(f.height);
  out->yStride = static_cast<uint32_t>(f.linesize[0]);
  out->uvStride = static_cast<uint32_t>(f.linesize[1]);
  out->timeStamp = static_cast<uint64_t>(f.pts);
  out->errorFlags = static_cast<uint32_t>(f.decode_error_flags);
  out->displayable = (f.flags & AV_FRAME_FLAG_CORRUPT) || f.decode_error_flags ? 0 : 1;
  return kHi264PictureOut;
}

}  // namespace

HI264_HANDLE Hi264DecCreate(const Hi264DecAttr* attr) {
  if (!attr) return nullptr;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
  if (!codec) return nullptr;
  auto* d = new Decoder;
  d->context = avcodec_alloc_context3(codec);
  d->frames[0] = av_frame_alloc();
  d->frames[1] = av_frame_alloc();
  d->packet = av_packet_alloc();
  if (d->context && d->frames[0] && d->frames[1] && d->packet) {
    // One picture out for each frame in, at once: no frame threads, no
    // reordering delay.
    d->context->thread_count = 1;
    d->context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (avcodec_open2(d->context, codec, nullptr) == 0) return d;
  }
  delete d;
  return nullptr;
}

void Hi264DecDestroy(HI264_HANDLE handle) { delete static_cast<Decoder*>(handle); }

namespace {

// Sends the packet set up in d.packet and lets it go.
bool Send(Decoder& d, uint64_t timeStamp) {
  d.packet->pts = static_cast<int64_t>(timeStamp);
  int rc = avcodec_send_packet(d.context, d.packet);
  // A picture the caller left behind blocks the input; the newer frame
  // matters more.
  while (rc == AVERROR(EAGAIN) && avcodec_receive_frame(d.context, d.spare()) == 0) {
    rc = avcodec_send_packet(d.context, d.packet);
  }
  av_packet_unref(d.packet);
  return rc >= 0;
}

}  // namespace

int Hi264DecFrame(HI264_HANDLE handle, const uint8_t* data, uint32_t length, uint64_t timeStamp,
                  Hi264Picture* out, uint32_t /*flags*/) {
  auto* d = static_cast<Decoder*>(handle);
  if (!d || !out) return kHi264Error;
  if (data && length > 0) {
    // The packet borrows the caller's bytes for the call; the decoder copies
    // what it keeps.
    d->packet->data = const_cast<uint8_t*>(data);
    d->packet->size = static_cast<int>(length);
    if (!Send(*d, timeStamp)) return kHi264Error;
  }
  return TakePicture(*d, out);
}

int Hi264DecFrameShared(HI264_HANDLE handle, AVBufferRef* buffer, uint32_t length,
                        uint64_t timeStamp, Hi264Picture* out, uint32_t /*flags*/) {
  auto* d = static_cast<Decoder*>(handle);
  if (!d || !out || !buffer || length == 0 ||
      length > buffer->size - std::min<size_t>(buffer->size, AV_INPUT_BUFFER_PADDING_SIZE)) {
    return kHi264Error;
  }
  d->packet->buf = av_buffer_ref(buffer);
  if (!d->packet->buf) return kHi264Error;
  d->packet->data = buffer->data;
  d->packet->size = static_cast<int>(length);
  if (!Send(*d, timeStamp)) return kHi264Error;
  return TakePicture(*d, out);
}

void* Hi264DecRefPicture(HI264_HANDLE handle) {
  auto* d = static_cast<Decoder*>(handle);
  if (!d || !d->frames[d->latest]->buf[0]) return nullptr;
  return av_frame_clone(d->frames[d->latest]);
}

void Hi264DecReleasePicture(void* picture) {
  auto* frame = static_cast<AVFrame*>(picture);
  av_frame_free(&frame);
}
