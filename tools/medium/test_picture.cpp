#include "tools/medium/test_picture.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr uint8_t kInk = 235;
constexpr uint8_t kPaper = 16;

// 5x7 glyphs, one row a byte, bit 4 the leftmost pixel.
struct Glyph {
  char c;
  uint8_t rows[kGlyphHeight];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph& FindGlyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return g;
  }
  return kGlyphs[std::size(kGlyphs) - 1];
}

void FillRect(Yuv420Picture& p, int x0, int y0, int w, int h, uint8_t value) {
  for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y) {
    for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) p.y[y * p.width + x] = value;
  }
}

// Draws text with its top-left corner at (x, y), each glyph pixel scale wide,
// on a dark box so that it reads on any background.
void DrawText(Yuv420Picture& p, int x, int y, const std::string& text, int scale) {
  const int advance = (kGlyphWidth + 1) * scale;
  FillRect(p, x - scale, y - scale, advance * static_cast<int>(text.size()) + scale,
           (kGlyphHeight + 2) * scale, kPaper);
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = FindGlyph(text[i]);
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int col = 0; col < kGlyphWidth; ++col) {
        if (g.rows[row] & (0x10 >> col)) {
          FillRect(p, x + static_cast<int>(i) * advance + col * scale, y + row * scale, scale,
                   scale, kInk);
        }
      }
    }
  }
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) +
         static_cast<char>('0' + value % 10);
}

// The channel, the time of day and the frame within the second, top left,
// each glyph pixel scale wide.
void DrawCaptions(Yuv420Picture& p, int channel, const SYSTEMTIME& time, int frameInSecond,
                  int scale) {
  const std::string lines[] = {
      "CH" + std::to_string(channel + 1),
      TwoDigits(time.wHour) + ":" + TwoDigits(time.wMinute) + ":" + TwoDigits(time.wSecond),
      "F" + TwoDigits(frameInSecond),
  };
  int y = scale * 2;
  for (const std::string& line : lines) {
    DrawText(p, scale * 2, y, line, scale);
    y += (kGlyphHeight + 3) * scale;
  }
}

// A well-mixed 32-bit hash of three integers.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Smooth noise: the hashes of a grid of cells, blended bilinearly; 0-255.
int ValueNoise(int x, int y, int cell, uint32_t seed) {
  const int cx = x / cell, cy = y / cell;
  const int fx = x % cell, fy = y % cell;
  auto corner = [&](int dx, int dy) {
    return static_cast<int>(
        Hash(static_cast<uint32_t>(cx + dx), static_cast<uint32_t>(cy + dy), seed) & 0xFF);
  };
  const int top = corner(0, 0) * (cell - fx) + corner(1, 0) * fx;
  const int bottom = corner(0, 1) * (cell - fx) + corner(1, 1) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// A road scene seen from a moving vehicle, in world coordinates (never
// negative): coarse shapes, fine texture and hard edges.
uint8_t SceneLuma(int wx, int wy, uint32_t seed) {
  const int coarse = ValueNoise(wx, wy, 48, seed);
  const int medium = ValueNoise(wx, wy, 9, seed + 1);
  const int fine =
      static_cast<int>(Hash(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed + 2) & 31);
  // Window-like blocks in the brighter areas give the scene edges.
  const bool block = coarse > 150 && (wx / 12 + wy / 16) % 3 == 0;
  const int value = 30 + coarse / 2 + medium / 3 + fine - 16 + (block ? 40 : 0);
  return static_cast<uint8_t>(std::clamp(value, 16, 235));
}

struct MovingObject {
  int width, height;  // fractions of the picture: 1/n
  int speed;          // pixels a frame; negative to the left
  int row;            // top edge in 1/16 of the picture height
};
constexpr MovingObject kObjects[] = {{6, 8, 5, 9}, {9, 10, -7, 11}, {12, 14, 3, 4}};

void DrawMovingObjects(Yuv420Picture& p, int64_t frame, uint32_t seed) {
  for (size_t i = 0; i < std::size(kObjects); ++i) {
    const MovingObject& o = kObjects[i];
    const int w = p.width / o.width, h = p.height / o.height;
    const int64_t travel = p.width + w;
    const int64_t at = ((frame * o.speed) % travel + travel) % travel;
    const int x0 = static_cast<int>(at) - w, y0 = p.height * o.row / 16;
    for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) {
        p.y[y * p.width + x] = SceneLuma(x - x0, y - y0, seed + 10 + static_cast<uint32_t>(i));
      }
    }
  }
}

}  // namespace

Yuv420Picture::Yuv420Picture(int w, int h)
    : width(w),
      height(h),
      y(static_cast<size_t>(w) * h),
      u(static_cast<size_t>(w / 2) * (h / 2)),
      v(u.size()) {}

void DrawTestPicture(Yuv420Picture& p, int channel, const SYSTEMTIME& time, int frameInSecond,
                     int fps) {
  // A diagonal ramp with a tint per channel.
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x)
      p.y[y * p.width + x] = static_cast<uint8_t>(60 + (x + y) * 100 / (p.width + p.height));
  }
  std::fill(p.u.begin(), p.u.end(), static_cast<uint8_t>(128 + 24 * ((channel % 3) - 1)));
  std::fill(p.v.begin(), p.v.end(), static_cast<uint8_t>(128 + 24 * (((channel / 3) % 3) - 1)));

  // A bar that sweeps the picture once a second.
  const int barWidth = std::max(2, p.width / 32);
  FillRect(p, (p.width - barWidth) * frameInSecond / std::max(1, fps - 1), 0, barWidth, p.height,
           200);
  // As large as the picture allows, to be read at any cell size.
  const int scale = std::max(
      1, std::min(p.width / (8 * (kGlyphWidth + 1) + 2), p.height / (3 * (kGlyphHeight + 3) + 2)));
  DrawCaptions(p, channel, time, frameInSecond, scale);
}

void DrawRealisticPicture(Yuv420Picture& p, int channel, const SYSTEMTIME& time, int64_t frame,
                          int fps) {
  const uint32_t seed = static_cast<uint32_t>(channel) * 101u;
  // The view pans forward three pixels a frame and sways up and down.
  const int panX = static_cast<int>(frame * 3 % 1000000);
  const int sway = static_cast<int>(frame % 40 < 20 ? frame % 40 : 40 - frame % 40);
  const uint32_t frameSeed = static_cast<uint32_t>(frame);
  for (int y = 0; y < p.height; ++y) {
    uint8_t* row = &p.y[static_cast<size_t>(y) * p.width];
    for (int x = 0; x < p.width; ++x) {
      // Sensor noise of a few levels, new every frame.
      const int noise = static_cast<int>(Hash(x, y, frameSeed) & 7) - 3;
      row[x] =
          static_cast<uint8_t>(std::clamp(SceneLuma(x + panX, y + sway, seed) + noise, 16, 235));
    }
  }
  DrawMovingObjects(p, frame, seed);
  const int cw = p.width / 2, ch = p.height / 2;
  const int tintU = 24 * ((channel % 3) - 1), tintV = 24 * (((channel / 3) % 3) - 1);
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      const int wx = x + panX / 2, wy = y + sway / 2;
      p.u[y * cw + x] = static_cast<uint8_t>(108 + tintU + ValueNoise(wx, wy, 20, seed + 5) / 6);
      p.v[y * cw + x] = static_cast<uint8_t>(108 + tintV + ValueNoise(wx, wy, 20, seed + 6) / 6);
    }
  }
  // The size of a camera's own overlay: the scene keeps the picture.
  DrawCaptions(p, channel, time, static_cast<int>(frame % fps), std::max(1, p.height / 192));
}
