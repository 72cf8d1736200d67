// H.264 encoding of the test pictures through libavcodec's x264 encoder:
// Annex B access units, one per picture, a key frame (IDR with its parameter
// sets) every second and no B-frames, so that decoding order is display
// order and every seek target decodes on its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/medium/test_picture.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

struct EncodedPicture {
  bool key = false;
  std::vector<uint8_t> data;  // Annex B access unit
};

class CVideoEncoder {
 public:
  CVideoEncoder();
  ~CVideoEncoder();
  CVideoEncoder(const CVideoEncoder&) = delete;
  CVideoEncoder& operator=(const CVideoEncoder&) = delete;

  // False with error set when the encoder is missing or refuses the size.
  // bitRate (bits a second) holds the stream near that rate, as a camera's
  // encoder does; 0 encodes at a constant quality.
  bool Open(int width, int height, int fps, int bitRate, std::string* error);
  // Key frames shorter than bytes get a filler data unit that brings them to
  // that length; decoders pass it over. 0 (the default) adds none.
  void FillKeyFramesTo(size_t bytes) { keyFrameBytes_ = bytes; }
  // Encodes one picture; key forces an IDR picture. Exactly one access unit
  // comes back per picture.
  bool Encode(const Yuv420Picture& picture, bool key, EncodedPicture& out, std::string* error);

 private:
  AVCodecContext* context_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t nextPts_ = 0;
  size_t keyFrameBytes_ = 0;
};
