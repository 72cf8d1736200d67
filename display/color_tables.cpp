/*
 * Computes the colour lookup tables at compile time. BuildTables fills the per-byte terms, then
 * has FillComponent derive the three RGB565 component tables from their bit masks.
 */
#include "display/color_tables.h"

namespace vexo {
namespace {

constexpr double kR565V = 1.4013377926421404;
constexpr double kG565V = -0.7136038186157518;
constexpr double kG565U = -0.34441087613293053;
constexpr double kB565U = 1.7734138972809665;

struct MaskBits {
  int width;  // length of the run of set bits
  int shift;  // trailing zero bits
};

constexpr MaskBits BitsOf(uint32_t mask) {
  MaskBits bits{0, 0};
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++bits.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++bits.width;
  }
  return bits;
}

// A clamped sum loses its low bits and moves to the mask's place. Mask 0x07E0 gives width 6 and
// shift 5, so sum 300, at index 556, clamps to 255, becomes 63 and is stored as 0x07E0.
constexpr void FillComponent(uint16_t (&table)[768], uint32_t mask) {
  const MaskBits bits = BitsOf(mask);
  for (int sum = -256; sum < 512; ++sum) {
    const int value = sum < 0 ? 0 : (sum > 255 ? 255 : sum);
    table[sum + 256] = static_cast<uint16_t>((value >> (8 - bits.width)) << bits.shift);
  }
}

constexpr ColorTables BuildTables() {
  ColorTables t{};
  for (int i = 0; i < 256; ++i) {
    const int c = i - 128;
    t.y[i] = (i - 16) * kYFactor;
    t.b_u[i] = c * kBuFactor;
    t.g_u[i] = c * kGuFactor;
    t.g_v[i] = c * kGvFactor;
    t.r_v[i] = c * kRvFactor;
    t.r565_v[i] = static_cast<int16_t>(c * kR565V);
    t.g565_v[i] = static_cast<int16_t>(c * kG565V);
    t.g565_u[i] = static_cast<int16_t>(c * kG565U);
    t.b565_u[i] = static_cast<int16_t>(c * kB565U);
  }
  FillComponent(t.r565, 0xF800);
  FillComponent(t.g565, 0x07E0);
  FillComponent(t.b565, 0x001F);
  return t;
}

}  // namespace

// constinit makes the build fail if the tables ever need run-time set-up, so static initialisers
// elsewhere can read them in any order.
constinit const ColorTables kColorTables = BuildTables();

}  // namespace vexo
