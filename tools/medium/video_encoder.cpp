/*
 * Turns YUV 4:2:0 pictures into H.264 access units with libx264. Open sets up the codec context
 * and one frame and one packet that are used again for each picture, so it must succeed before
 * Encode is called. Encode copies the planes into the frame, sends it and takes the finished
 * packet at once, which relies on Open's settings leaving the encoder no reason to delay output.
 * Key frames are then padded to the length set through FillKeyFramesTo.
 */
#include "tools/medium/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace {

std::string AvError(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof(text));
  return std::string(what) + ": " + text;
}

// Appends a filler data unit (type 12) that brings the access unit to bytes:
// a start code, its header, 0xFF bytes and the stop bit. Nothing when less
// than the smallest unit is missing.
void FillTo(std::vector<uint8_t>& unit, size_t bytes) {
  constexpr uint8_t kFillerStart[] = {0, 0, 0, 1, 0x0C};
  // The smallest unit takes 6 bytes: a 100-byte access unit is filled to 106 with no 0xFF bytes at
  // all, but left alone when 105 is asked for.
  if (unit.size() + sizeof(kFillerStart) + 1 > bytes) return;
  unit.insert(unit.end(), kFillerStart, kFillerStart + sizeof(kFillerStart));
  unit.resize(bytes - 1, 0xFF);
  unit.push_back(0x80);
}

}  // namespace

CVideoEncoder::CVideoEncoder() = default;

// The free functions accept null pointers, so this also cleans up after an Open that failed
// halfway or never ran.
CVideoEncoder::~CVideoEncoder() {
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&context_);
}

bool CVideoEncoder::Open(int width, int height, int fps, int bitRate, std::string* error) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (!codec) {
    *error = "libavcodec has no libx264 encoder";
    return false;
  }
  context_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!context_ || !frame_ || !packet_) {
    *error = "out of memory";
    return false;
  }
  context_->width = width;
  context_->height = height;
  context_->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, which is why Encode can simply count pts up by one.
  context_->time_base = AVRational{1, fps};
  context_->framerate = AVRational{fps, 1};
  context_->gop_size = fps;
  context_->max_b_frames = 0;
  context_->thread_count = 1;  // one picture in, one access unit out
  if (bitRate > 0) {
    // A recorder's stream: baseline profile with the loop filter on, its
    // rate held over a one-second buffer.
    context_->bit_rate = bitRate;
    context_->rc_max_rate = bitRate;
    context_->rc_buffer_size = bitRate;
    av_opt_set(context_->priv_data, "preset", "veryfast", 0);
    av_opt_set(context_->priv_data, "profile", "baseline", 0);
  } else {
    av_opt_set(context_->priv_data, "preset", "ultrafast", 0);
  }
  av_opt_set(context_->priv_data, "tune", "zerolatency", 0);
  av_opt_set(context_->priv_data, "forced-idr", "1", 0);
  // Without scene cut detection a change of content adds no key frames of its own. Repeated
  // headers put the parameter sets in front of each key frame, so a reader can start there.
  av_opt_set(context_->priv_data, "x264-params", "scenecut=0:repeat-headers=1:log=-1", 0);
  if (const int rc = avcodec_open2(context_, codec, nullptr); rc < 0) {
    *error = AvError("opening the H.264 encoder", rc);
    return false;
  }
  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = width;
  frame_->height = height;
  if (const int rc = av_frame_get_buffer(frame_, 0); rc < 0) {
    *error = AvError("allocating a picture", rc);
    return false;
  }
  return true;
}

bool CVideoEncoder::Encode(const Yuv420Picture& picture, bool key, EncodedPicture& out,
                           std::string* error) {
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // new one in that case instead of overwriting it.
  if (const int rc = av_frame_make_writable(frame_); rc < 0) {
    *error = AvError("picture buffer", rc);
    return false;
  }
  const uint8_t* planes[3] = {picture.y.data(), picture.u.data(), picture.v.data()};
  for (int plane = 0; plane < 3; ++plane) {
    // The picture must have the size given to Open, since the loops run over the picture's size
    // while the frame was allocated with Open's. Source rows are packed without gaps; frame rows
    // lie linesize bytes apart, so they are copied one by one.
    const int w = plane ? picture.width / 2 : picture.width;
    const int h = plane ? picture.height / 2 : picture.height;
    for (int row = 0; row < h; ++row) {
      std::memcpy(frame_->data[plane] + row * frame_->linesize[plane], planes[plane] + row * w, w);
    }
  }
  frame_->pts = nextPts_++;
  frame_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (const int rc = avcodec_send_frame(context_, frame_); rc < 0) {
    *error = AvError("encoding a picture", rc);
    return false;
  }
  // An encoder that wants more input first also ends up here as an error, which enforces one
  // access unit per picture.
  const int rc = avcodec_receive_packet(context_, packet_);
  if (rc < 0) {
    *error = AvError("the encoder held a picture back", rc);
    return false;
  }
  out.key = (packet_->flags & AV_PKT_FLAG_KEY) != 0;
  out.data.assign(packet_->data, packet_->data + packet_->size);
  av_packet_unref(packet_);
  // The flag comes from the packet and not from the key argument, so the regular key frames are
  // filled too.
  if (out.key) FillTo(out.data, keyFrameBytes_);
  return true;
}
