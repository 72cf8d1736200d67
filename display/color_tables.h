// Read-only lookup tables of the colour conversions, shared by every object.
#pragma once

#include <cstdint>

namespace vexo {

struct ColorTables {
  // YV12 to 24-bit: 13-bit fixed point (values scaled by 8192), BT.601 studio range.
  int32_t y[256];    // (i - 16) * 9535
  int32_t b_u[256];  // (i - 128) * 16531
  int32_t g_u[256];  // (i - 128) * 3203
  int32_t g_v[256];  // (i - 128) * 6660
  int32_t r_v[256];  // (i - 128) * 13074

  // YV12 to RGB565: full-range chroma terms, products truncated towards zero.
  int16_t r565_v[256];
  int16_t g565_v[256];
  int16_t g565_u[256];
  int16_t b565_u[256];
  // Component bits for sums -256..511 (index sum + 256); out-of-range sums clamp.
  uint16_t r565[768];
  uint16_t g565[768];
  uint16_t b565[768];
};

extern const ColorTables kColorTables;

// Fixed-point factors of the 24-bit tables, for the vector paths.
inline constexpr int kYFactor = 9535;
inline constexpr int kBuFactor = 16531;
inline constexpr int kGuFactor = 3203;
inline constexpr int kGvFactor = 6660;
inline constexpr int kRvFactor = 13074;
inline constexpr int kFixedShift = 13;

}  // namespace vexo
