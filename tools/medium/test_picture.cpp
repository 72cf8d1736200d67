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
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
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
          FillRect(p, x + static_cast<int>(i) * advance + col * scale, y + row * scale, scale, scale, kInk);
        }
      }
    }
  }
}

std::string TwoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

Yuv420Picture::Yuv420Picture(int w, int h)
    : width(w), height(h), y(static_cast<size_t>(w) * h), u(static_cast<size_t>(w / 2) * (h / 2)),
      v(u.size()) {}

void DrawTestPicture(Yuv420Picture& p, int channel, const SYSTEMTIME& time, int frameInSecond, int fps) {
  // A diagonal ramp with a tint per channel.
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) p.y[y * p.width + x] = static_cast<uint8_t>(60 + (x + y) * 100 / (p.width + p.height));
  }
  std::fill(p.u.begin(), p.u.end(), static_cast<uint8_t>(128 + 24 * ((channel % 3) - 1)));
  std::fill(p.v.begin(), p.v.end(), static_cast<uint8_t>(128 + 24 * (((channel / 3) % 3) - 1)));

  // A bar that sweeps the picture once a second.
  const int barWidth = std::max(2, p.width / 32);
  FillRect(p, (p.width - barWidth) * frameInSecond / std::max(1, fps - 1), 0, barWidth, p.height, 200);

  const std::string lines[] = {
      "CH" + std::to_string(channel + 1),
      TwoDigits(time.wHour) + ":" + TwoDigits(time.wMinute) + ":" + TwoDigits(time.wSecond),
      "F" + TwoDigits(frameInSecond),
  };
  const int scale = std::max(1, std::min(p.width / (8 * (kGlyphWidth + 1) + 2), p.height / (3 * (kGlyphHeight + 3) + 2)));
  int y = scale * 2;
  for (const std::string& line : lines) {
    DrawText(p, scale * 2, y, line, scale);
    y += (kGlyphHeight + 3) * scale;
  }
}
