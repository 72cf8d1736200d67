// An off-screen surface of the software display layer: a picture-sized block
// of memory in one pixel format (taken when first drawn into), with lock, colour fill, a device
// context for the RGB formats and conversion to the display format.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/paint_context.h"
#include "platform/core/win_types.h"

namespace vexo {

// kYv12: Y plane at the pitch, then V and U planes at half the pitch.
// kUyvy: bytes U, Y0, V, Y1 for each pixel pair. kRgb565: 16-bit words.
// kRgb24: bytes B, G, R. kRgb32: the display format, 0xFFRRGGBB words.
enum class SurfaceFormat { kYv12, kUyvy, kRgb565, kRgb24, kRgb32 };

bool IsYuv(SurfaceFormat format);

struct SurfaceLock {
  uint8_t* bits;
  int pitch;
};

class CSoftSurface {
 public:
  CSoftSurface(SurfaceFormat format, int width, int height);

  SurfaceFormat format() const { return format_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // False while the surface is already locked.
  bool Lock(SurfaceLock* lock);
  void Unlock();

  void ColorFill(COLORREF colour);

  // Null for the YUV formats, which have no device context.
  std::unique_ptr<PaintContext> GetDC();

  // Copies all of src into this surface; only into the display format or
  // between surfaces of the same format and size. False otherwise.
  bool BltFrom(const CSoftSurface& src);

  // The pixels in the display format: a view of this surface when it is in
  // that format, else a conversion into scratch.
  QImage Rgb32(QImage* scratch) const;

 private:
  // The pixel memory, allocated (zeroed) at first use.
  uint8_t* Bits();
  QImage View();
  void ConvertToRgb32(uint8_t* dst, int dst_pitch) const;

  SurfaceFormat format_;
  int width_;
  int height_;
  int pitch_;
  std::vector<uint8_t> bits_;
  bool locked_ = false;
};

}  // namespace vexo
