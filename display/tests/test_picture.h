// YV12 test pictures and their expected colours.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "display/yuv_convert.h"

// Planar picture that owns its three planes. Padding bytes at the row ends belong to the buffers
// and count towards the strides.
struct TestPicture {
  int width;
  int height;
  int y_stride;
  int uv_stride;
  std::vector<uint8_t> y, u, v;

  // Odd sizes round the chroma up: 5x3 gives a uv_stride of 3 and 2 chroma rows. The strides are
  // declared before the planes, so they are set by the time they size them.
  TestPicture(int w, int h, int y_pad = 0, int uv_pad = 0)
      : width(w),
        height(h),
        y_stride(w + y_pad),
        uv_stride((w + 1) / 2 + uv_pad),
        y(static_cast<size_t>(y_stride) * h),
        u(static_cast<size_t>(uv_stride) * ((h + 1) / 2)),
        v(u.size()) {}

  static TestPicture Flat(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
    TestPicture p(w, h);
    std::fill(p.y.begin(), p.y.end(), y);
    std::fill(p.u.begin(), p.u.end(), u);
    std::fill(p.v.begin(), p.v.end(), v);
    return p;
  }

  // The same seed gives the same picture. Padding is filled with random bytes too.
  static TestPicture Random(int w, int h, unsigned seed, int y_pad = 0, int uv_pad = 0) {
    TestPicture p(w, h, y_pad, uv_pad);
    std::mt19937 rng(seed);
    for (auto* plane : {&p.y, &p.u, &p.v}) {
      for (auto& b : *plane) b = static_cast<uint8_t>(rng());
    }
    return p;
  }

  // Borrows the plane pointers, so this picture must outlive the view.
  vexo::Yv12Picture View() const {
    return vexo::Yv12Picture{y.data(), u.data(), v.data(), y_stride, uv_stride, width, height};
  }
};
