// One MPEG-4 Part 2 encoder instance of the Xvid library for one
// conversion: fixed quantiser, no B-frames, a key frame at least every 250
// frames.
#pragma once

#include <cstdint>

class CXvidEncore {
 public:
  CXvidEncore() = default;
  virtual ~CXvidEncore() { Destroy(); }
  CXvidEncore(const CXvidEncore&) = delete;
  CXvidEncore& operator=(const CXvidEncore&) = delete;

  // Sets the library up; once a process, before the first encoder.
  static void InitLibrary();

  // An encoder for pictures of width x height at framesPerSecond: 1 made;
  // 0 when one exists already or the library refused.
  int Create(int width, int height, double framesPerSecond);
  // Encodes one I420 picture (Y, then U and V behind it) into output, which
  // holds at least width x height x 2 bytes. 1 with length and the key-frame
  // flag set; 0 without an encoder or when the library reported an error.
  int Encode(const uint8_t* picture, int yStride, uint8_t* output, int* keyFrame, int* length);
  // 1 when an encoder was destroyed without error, else 0.
  int Destroy();

 private:
  void* handle_ = nullptr;
};
