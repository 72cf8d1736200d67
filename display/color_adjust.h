// The user's picture adjustment, applied to YV12 planes in place before a
// picture is drawn: brightness and contrast, and recolouring by hue and
// saturation. Both convert each pixel to R, G, B and back; a chroma sample is
// written by each pixel of its 2 x 2 block, the last one (odd row, odd column)
// winning.
#pragma once

#include <cstdint>

namespace vexo {

// Packed pixels: first component in bits 16-23, second 8-15, third 0-7.
uint32_t YuvToRgb(uint32_t yuv);
uint32_t RgbToYuv(uint32_t rgb);
uint32_t HslToRgb(uint32_t hsl);

// Chroma planes are read and written at uv_stride. Always 1.
int AdjustBrightnessContrast(int brightness, int contrast, uint8_t* y, int y_stride, uint8_t* u,
                             uint8_t* v, int uv_stride, int width, int height);
int ColorizeHueSaturation(uint8_t hue, uint8_t saturation, float weight, uint8_t* y, int y_stride,
                          uint8_t* u, uint8_t* v, int uv_stride, int height, int width);

}  // namespace vexo
