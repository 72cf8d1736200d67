/*
 * Recolours a YUV picture in place, either by brightness and contrast or by tinting it towards one
 * hue and saturation. Both go through RecolourPlanes, which converts a pixel to RGB, applies the
 * given function and stores the result as YUV again. Colours travel between the helpers as one
 * packed word, with the first component in bits 16 to 23 and the third in the lowest byte.
 */
#include "display/color_adjust.h"

#include <algorithm>
#include <cstddef>

namespace vexo {
namespace {

inline int ClampByte(int value) { return std::clamp(value, 0, 255); }

// Clamping before the shifts keeps an out-of-range component from spilling into its neighbours.
inline uint32_t Pack(int a, int b, int c) {
  return (static_cast<uint32_t>(ClampByte(a)) << 16) | (static_cast<uint32_t>(ClampByte(b)) << 8) |
         static_cast<uint32_t>(ClampByte(c));
}

inline int First(uint32_t packed) { return (packed >> 16) & 0xFF; }
inline int Second(uint32_t packed) { return (packed >> 8) & 0xFF; }
inline int Third(uint32_t packed) { return packed & 0xFF; }

// One component of a hue given in degrees: it rises from p to q, holds, falls back and stays at p.
// Callers shift a hue of 0 to 360 by at most 120 either way, so a single wrap is enough.
float HueComponent(float p, float q, float t) {
  if (t > 360.0f) t -= 360.0f;
  if (t < 0.0f) t += 360.0f;
  if (t < 60.0f) return p + (q - p) * t / 60.0f;
  if (t < 180.0f) return q;
  if (t < 240.0f) return p + (q - p) * (240.0f - t) / 60.0f;
  return p;
}

// Runs fn(rgb) -> rgb over every pixel and writes the result back as Y, U, V.
template <typename Fn>
void RecolourPlanes(uint8_t* y, int y_stride, uint8_t* u, uint8_t* v, int uv_stride, int width,
                    int height, Fn fn) {
  for (int i = 0; i < height; ++i) {
    uint8_t* y_row = y + static_cast<ptrdiff_t>(i) * y_stride;
    uint8_t* u_row = u + static_cast<ptrdiff_t>(i / 2) * uv_stride;
    uint8_t* v_row = v + static_cast<ptrdiff_t>(i / 2) * uv_stride;
    for (int j = 0; j < width; ++j) {
      // Chroma has half the resolution in both directions: the pixel in column 5 of row 3 uses
      // sample 2 of chroma row 1. An odd width or height therefore needs its chroma size rounded
      // up.
      const int k = j / 2;
      const uint32_t rgb = YuvToRgb((static_cast<uint32_t>(y_row[j]) << 16) |
                                    (static_cast<uint32_t>(u_row[k]) << 8) | v_row[k]);
      const uint32_t yuv = RgbToYuv(fn(rgb));
      y_row[j] = static_cast<uint8_t>(First(yuv));
      u_row[k] = static_cast<uint8_t>(Second(yuv));
      v_row[k] = static_cast<uint8_t>(Third(yuv));
    }
  }
}

}  // namespace

uint32_t YuvToRgb(uint32_t yuv) {
  const float y = static_cast<float>(First(yuv));
  const float u = static_cast<float>(Second(yuv) - 128);
  const float v = static_cast<float>(Third(yuv) - 128);
  // The casts drop the fraction and Pack clamps. Y 200, U 128, V 178 gives red 270.15, stored as
  // 255, green 164 and blue 200.
  return Pack(static_cast<int>(y + 1.403f * v), static_cast<int>(y - 0.344f * u - 0.714f * v),
              static_cast<int>(y + 1.77f * u));
}

uint32_t RgbToYuv(uint32_t rgb) {
  const float r = static_cast<float>(First(rgb));
  const float g = static_cast<float>(Second(rgb));
  const float b = static_cast<float>(Third(rgb));
  const float y = 0.299f * r + 0.587f * g + 0.114f * b;
  // Chroma is the scaled distance of blue and red from the luma, centred on 128. Pure red has luma
  // 76.2 and becomes Y 76, U 84, V 255.
  return Pack(static_cast<int>(y), static_cast<int>((b - y) * 0.565f + 128.0f),
              static_cast<int>((r - y) * 0.713f + 128.0f));
}

uint32_t HslToRgb(uint32_t hsl) {
  const float s = static_cast<float>(Second(hsl)) / 255.0f;
  const float l = static_cast<float>(Third(hsl)) / 255.0f;
  if (s == 0.0f) {
    const int grey = static_cast<int>(l * 255.0f);
    return Pack(grey, grey, grey);
  }
  const float q = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float p = 2.0f * l - q;
  // The hue byte spans the full circle, so 85 is 120 degrees; there green takes q while red and
  // blue take p.
  const float h = static_cast<float>(First(hsl)) * 360.0f / 255.0f;
  return Pack(static_cast<int>(HueComponent(p, q, h + 120.0f) * 255.0f),
              static_cast<int>(HueComponent(p, q, h) * 255.0f),
              static_cast<int>(HueComponent(p, q, h - 120.0f) * 255.0f));
}

int AdjustBrightnessContrast(int brightness, int contrast, uint8_t* y, int y_stride, uint8_t* u,
                             uint8_t* v, int uv_stride, int width, int height) {
  uint8_t table[256];
  // Contrast -100 gives gain 0 and a flat picture, 0 leaves the contrast alone. The gain pivots on
  // 128: brightness 10 and contrast 50 turn 200 into 138 + 1.5 * 72 + 0.5, stored as 246.
  const float gain = static_cast<float>(contrast + 100) / 100.0f;
  for (int x = 0; x < 256; ++x) {
    const float value =
        static_cast<float>(brightness + 128) + gain * static_cast<float>(x - 128) + 0.5f;
    table[x] = static_cast<uint8_t>(ClampByte(static_cast<int>(value)));
  }
  RecolourPlanes(y, y_stride, u, v, uv_stride, width, height, [&table](uint32_t rgb) {
    return Pack(table[First(rgb)], table[Second(rgb)], table[Third(rgb)]);
  });
  return 1;
}

// Height comes before width here, the reverse of AdjustBrightnessContrast; both are int, so the
// compiler does not notice a swap.
int ColorizeHueSaturation(uint8_t hue, uint8_t saturation, float weight, uint8_t* y, int y_stride,
                          uint8_t* u, uint8_t* v, int uv_stride, int height, int width) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  const int w = static_cast<int>(weight * 256.0f);
  const uint32_t hs = (static_cast<uint32_t>(hue) << 16) | (static_cast<uint32_t>(saturation) << 8);
  RecolourPlanes(y, y_stride, u, v, uv_stride, width, height, [&](uint32_t rgb) {
    // Both branches keep the pixel's luma as the lightness of the new colour.
    const int lightness = (306 * First(rgb) + 601 * Second(rgb) + 117 * Third(rgb)) >> 10;
    // The luma weights add up to 1024, so after the shift the lightness is at most 255 and fits
    // the low byte that hs leaves empty.
    const uint32_t c = HslToRgb(hs | static_cast<uint32_t>(lightness));
    if (weight > 0.999f) return c;
    // The two weights add up to 256, which keeps the result within a byte. At weight 0.25, w is
    // 64, and 200 over 100 gives 125.
    auto blend = [w](int mine, int own) { return (w * mine + (256 - w) * own) >> 8; };
    return Pack(blend(First(c), First(rgb)), blend(Second(c), Second(rgb)),
                blend(Third(c), Third(rgb)));
  });
  return 1;
}

}  // namespace vexo
