#include "display/stretch_blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vexo {
namespace {

// Samples the source at the centre of each destination pixel.
inline int SourceOffset(int dst_offset, int src_size, int dst_size) {
  return static_cast<int>((2LL * dst_offset + 1) * src_size / (2LL * dst_size));
}

}  // namespace

void StretchBlit(const QImage& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
                 bool mirror) {
  const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
  const int dw = dst_rect.right - dst_rect.left, dh = dst_rect.bottom - dst_rect.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (src_rect.left < 0 || src_rect.top < 0 || src_rect.right > src.width() ||
      src_rect.bottom > src.height()) {
    return;
  }
  const int x0 = std::max(dst_rect.left, 0), x1 = std::min(dst_rect.right, dst->width());
  const int y0 = std::max(dst_rect.top, 0), y1 = std::min(dst_rect.bottom, dst->height());
  if (x0 >= x1 || y0 >= y1) return;

  const bool three_bytes = src.format() == QImage::Format_BGR888;
  std::vector<int> source_x(x1 - x0);
  for (int dx = x0; dx < x1; ++dx) {
    const int s = SourceOffset(dx - dst_rect.left, sw, dw);
    source_x[dx - x0] = mirror ? src_rect.right - 1 - s : src_rect.left + s;
  }
  const bool straight_copy = !three_bytes && !mirror && sw == dw;

  for (int dy = y0; dy < y1; ++dy) {
    const int sy = src_rect.top + SourceOffset(dy - dst_rect.top, sh, dh);
    const uchar* in = src.constScanLine(sy);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst->scanLine(dy)) + x0;
    if (straight_copy) {
      std::memcpy(out, in + source_x[0] * 4, source_x.size() * 4);
    } else if (three_bytes) {
      for (size_t i = 0; i < source_x.size(); ++i) {
        const uchar* px = in + source_x[i] * 3;
        out[i] = 0xFF000000u | (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
      }
    } else {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(in);
      for (size_t i = 0; i < source_x.size(); ++i) out[i] = row[source_x[i]];
    }
  }
}

}  // namespace vexo
