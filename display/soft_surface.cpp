/*
 * Keeps a picture in one byte buffer laid out by format, width and height, and converts it to
 * 32-bit pixels. The pitch is fixed at construction, but Bits allocates the buffer only on first
 * use, and until then readers treat the surface as black. Lock, ColorFill and GetDC reach the
 * pixels through Bits; Rgb32 and BltFrom share ConvertToRgb32.
 */
#include "display/soft_surface.h"

#include <algorithm>
#include <cstring>

#include "display/color_tables.h"
#include "display/yuv_convert.h"

namespace vexo {
namespace {

int AlignUp(int value, int to) { return (value + to - 1) / to * to; }

int PitchOf(SurfaceFormat format, int width) {
  switch (format) {
    case SurfaceFormat::kYv12:
      // A multiple of 16 keeps pitch / 2, the chroma pitch, whole and wide enough for odd widths.
      return AlignUp(width, 16);
    case SurfaceFormat::kUyvy:
      // Two pixels share four bytes, so an odd width rounds up to a full pair: width 5 takes 3
      // pairs, 12 bytes, aligned to 16.
      return AlignUp((width + 1) / 2 * 4, 16);
    case SurfaceFormat::kRgb565:
      return AlignUp(width * 2, 4);
    case SurfaceFormat::kRgb24:
      return AlignUp(width * 3, 4);
    case SurfaceFormat::kRgb32:
      return width * 4;
  }
  return 0;
}

size_t BytesOf(SurfaceFormat format, int pitch, int height) {
  size_t bytes = static_cast<size_t>(pitch) * height;
  // Two chroma planes follow the luma, with an odd height rounded up. Pitch 32 and height 5 give
  // 160 + 16 * 3 * 2 = 256 bytes.
  if (format == SurfaceFormat::kYv12)
    bytes += static_cast<size_t>(pitch / 2) * ((height + 1) / 2) * 2;
  return bytes;
}

struct Yuv {
  uint8_t y, u, v;
};

// Studio-range BT.601, the inverse of the 24-bit tables.
Yuv YuvOf(COLORREF colour) {
  // The weights map full-range RGB into studio range: white gives 16 + 56228 / 256 = 235 for luma
  // and 128 for both chroma values.
  const int r = ColorRefRed(colour), g = ColorRefGreen(colour), b = ColorRefBlue(colour);
  auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  return Yuv{clamp(16 + (66 * r + 129 * g + 25 * b + 128) / 256),
             clamp(128 + (-38 * r - 74 * g + 112 * b + 128) / 256),
             clamp(128 + (112 * r - 94 * g - 18 * b + 128) / 256)};
}

// Repeats the top bits in the freed low bits so that full scale stays full scale: 5-bit 31 becomes
// 248 | 7 = 255, where a plain shift would stop at 248. Needs bits of at least 4, or the right
// shift would be negative.
uint8_t Expand(int value, int bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

void UyvyRowToRgb32(const uint8_t* src, uint8_t* dst, int width) {
  const ColorTables& t = kColorTables;
  for (int x = 0; x < width; ++x) {
    // Bytes run U, Y0, V, Y1. Pixel 3 uses the pair at byte 4, with its luma at byte 7 and its
    // chroma at bytes 4 and 6.
    const uint8_t* pair = src + (x / 2) * 4;
    const int luma = t.y[pair[1 + (x & 1) * 2]];
    const uint8_t u = pair[0], v = pair[2];
    // Output bytes run blue, green, red. The green table terms are stored positive, so they are
    // subtracted below.
    dst[x * 4] = static_cast<uint8_t>(std::clamp((luma + t.b_u[u]) >> kFixedShift, 0, 255));
    dst[x * 4 + 1] =
        static_cast<uint8_t>(std::clamp((luma - t.g_u[u] - t.g_v[v]) >> kFixedShift, 0, 255));
    dst[x * 4 + 2] = static_cast<uint8_t>(std::clamp((luma + t.r_v[v]) >> kFixedShift, 0, 255));
    dst[x * 4 + 3] = 0xFF;
  }
}

}  // namespace

bool IsYuv(SurfaceFormat format) {
  return format == SurfaceFormat::kYv12 || format == SurfaceFormat::kUyvy;
}

CSoftSurface::CSoftSurface(SurfaceFormat format, int width, int height)
    : format_(format), width_(width), height_(height), pitch_(PitchOf(format, width)) {}

// The pointer stays good until BltFrom replaces the buffer or the surface is destroyed.
uint8_t* CSoftSurface::Bits() {
  if (bits_.empty()) bits_.assign(BytesOf(format_, pitch_, height_), 0);
  return bits_.data();
}

// Locks do not nest: a second call fails and leaves the caller's struct untouched until Unlock.
bool CSoftSurface::Lock(SurfaceLock* lock) {
  if (locked_) return false;
  Bits();
  locked_ = true;
  *lock = SurfaceLock{bits_.data(), pitch_};
  return true;
}

void CSoftSurface::Unlock() { locked_ = false; }

void CSoftSurface::ColorFill(COLORREF colour) {
  const Yuv yuv = YuvOf(colour);
  const uint8_t r = ColorRefRed(colour), g = ColorRefGreen(colour), b = ColorRefBlue(colour);
  Bits();
  switch (format_) {
    case SurfaceFormat::kYv12: {
      const size_t luma = static_cast<size_t>(pitch_) * height_;
      // What remains after the luma is two equal planes, V first and then U, the order
      // ConvertToRgb32 reads them in.
      const size_t chroma = (bits_.size() - luma) / 2;
      std::fill_n(bits_.begin(), luma, yuv.y);
      std::fill_n(bits_.begin() + luma, chroma, yuv.v);
      std::fill_n(bits_.begin() + luma + chroma, chroma, yuv.u);
      return;
    }
    case SurfaceFormat::kUyvy:
      for (size_t i = 0; i + 3 < bits_.size(); i += 4) {
        bits_[i] = yuv.u;
        bits_[i + 1] = bits_[i + 3] = yuv.y;
        bits_[i + 2] = yuv.v;
      }
      return;
    default: {
      // The view wraps this surface's memory, so filling it writes the surface itself.
      QImage view = View();
      view.fill(QColor(r, g, b));
      return;
    }
  }
}

// The image borrows the buffer without owning it, so it must not outlive the surface or be kept
// across a BltFrom. YUV formats have no matching image format here and give a null image.
QImage CSoftSurface::View() {
  Bits();
  switch (format_) {
    case SurfaceFormat::kRgb565:
      return QImage(bits_.data(), width_, height_, pitch_, QImage::Format_RGB16);
    case SurfaceFormat::kRgb24:
      return QImage(bits_.data(), width_, height_, pitch_, QImage::Format_BGR888);
    case SurfaceFormat::kRgb32:
      return QImage(bits_.data(), width_, height_, pitch_, QImage::Format_RGB32);
    default:
      return QImage();
  }
}

std::unique_ptr<PaintContext> CSoftSurface::GetDC() {
  if (IsYuv(format_)) return nullptr;
  return std::make_unique<PaintContext>(View());
}

// Copies without scaling, so sizes must match. Between different formats only a 32-bit destination
// works; other pairs return false and change nothing.
bool CSoftSurface::BltFrom(const CSoftSurface& src) {
  if (src.width_ != width_ || src.height_ != height_) return false;
  if (src.format_ == format_) {
    // Equal format and width imply equal pitch, so the bytes can be taken whole. Copying from a
    // surface never drawn into empties this one too, making it black again.
    bits_ = src.bits_;
    return true;
  }
  if (format_ != SurfaceFormat::kRgb32) return false;
  src.ConvertToRgb32(Bits(), pitch_);
  return true;
}

// A drawn 32-bit surface is wrapped without copying, so the result depends on this surface staying
// alive and unchanged. Otherwise the pixels are converted into scratch, which is reused while its
// size and format fit.
QImage CSoftSurface::Rgb32(QImage* scratch) const {
  if (format_ == SurfaceFormat::kRgb32 && !bits_.empty()) {
    return QImage(bits_.data(), width_, height_, pitch_, QImage::Format_RGB32);
  }
  if (scratch->width() != width_ || scratch->height() != height_ ||
      scratch->format() != QImage::Format_RGB32) {
    *scratch = QImage(width_, height_, QImage::Format_RGB32);
  }
  // The returned image shares its data with scratch. If a caller still holds it at the next call,
  // bits() first detaches scratch with a deep copy, so releasing the old image beforehand saves
  // that work.
  ConvertToRgb32(scratch->bits(), static_cast<int>(scratch->bytesPerLine()));
  return *scratch;
}

void CSoftSurface::ConvertToRgb32(uint8_t* dst, int dst_pitch) const {
  // A surface never drawn into is black (all zero bytes).
  if (bits_.empty()) {
    // Goes row by row because dst_pitch may exceed the row's bytes, and the padding is not this
    // surface's to write.
    for (int row = 0; row < height_; ++row) std::memset(dst + row * dst_pitch, 0, width_ * 4);
    return;
  }
  const uint8_t* bits = bits_.data();
  switch (format_) {
    case SurfaceFormat::kYv12: {
      const uint8_t* v = bits + static_cast<size_t>(pitch_) * height_;
      const uint8_t* u = v + static_cast<size_t>(pitch_ / 2) * ((height_ + 1) / 2);
      Yv12ToRgb32(Yv12Picture{bits, u, v, pitch_, pitch_ / 2, width_, height_}, dst, dst_pitch);
      return;
    }
    case SurfaceFormat::kUyvy:
      for (int row = 0; row < height_; ++row) {
        UyvyRowToRgb32(bits + row * pitch_, dst + row * dst_pitch, width_);
      }
      return;
    case SurfaceFormat::kRgb565:
      for (int row = 0; row < height_; ++row) {
        const uint16_t* in = reinterpret_cast<const uint16_t*>(bits + row * pitch_);
        uint8_t* out = dst + row * dst_pitch;
        for (int x = 0; x < width_; ++x) {
          // Blue sits in the low 5 bits, green in the middle 6 and red in the top 5.
          out[x * 4] = Expand(in[x] & 0x1F, 5);
          out[x * 4 + 1] = Expand((in[x] >> 5) & 0x3F, 6);
          out[x * 4 + 2] = Expand(in[x] >> 11, 5);
          out[x * 4 + 3] = 0xFF;
        }
      }
      return;
    case SurfaceFormat::kRgb24:
      for (int row = 0; row < height_; ++row) {
        const uint8_t* in = bits + row * pitch_;
        uint8_t* out = dst + row * dst_pitch;
        for (int x = 0; x < width_; ++x) {
          // The stored order is already blue, green, red, so three bytes copy straight across.
          std::memcpy(out + x * 4, in + x * 3, 3);
          out[x * 4 + 3] = 0xFF;
        }
      }
      return;
    case SurfaceFormat::kRgb32:
      for (int row = 0; row < height_; ++row) {
        std::memcpy(dst + row * dst_pitch, bits + row * pitch_, static_cast<size_t>(width_) * 4);
      }
      return;
  }
}

}  // namespace vexo
