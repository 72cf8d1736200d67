// The generator's test picture: a YUV 4:2:0 frame that shows its channel and
// the recording time in large digits, with a bar that moves every frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/win_types.h"

struct Yuv420Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> y, u, v;  // planes without padding

  Yuv420Picture(int w, int h);
};

// Draws "CH<channel + 1>", the time of day and the frame number within the
// second into picture.
void DrawTestPicture(Yuv420Picture& picture, int channel, const SYSTEMTIME& time, int frameInSecond,
                     int fps);

// The same captions over content that costs a decoder what a camera's does:
// a detailed scene that pans, objects that cross it and sensor noise that
// changes every frame. frame counts from the start of the recording.
void DrawRealisticPicture(Yuv420Picture& picture, int channel, const SYSTEMTIME& time,
                          int64_t frame, int fps);
