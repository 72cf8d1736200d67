/*
 * Scales a rectangle of one picture onto a rectangle of another by picking one source pixel for
 * each destination pixel, without blending. PlanStretch clips the destination and finds the source
 * column of each column that is left, and SourceRow does the same for a row; both ways of drawing
 * use these two, so they pick the same pixels. StretchBlit makes its plan on each call, while
 * Yv12Stretch keeps the plan and a column converter until the framing changes.
 */
#include "display/stretch_blit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vexo {
namespace {

// Samples the source at the centre of each destination pixel.
inline int SourceOffset(int dst_offset, int src_size, int dst_size) {
  // This is (dst_offset + 0.5) * src_size / dst_size, doubled to stay in integers. Shrinking 4 to
  // 2 picks 1 and 3; growing 2 to 4 picks 0, 0, 1, 1. An offset below dst_size gives a result
  // below src_size.
  return static_cast<int>((2LL * dst_offset + 1) * src_size / (2LL * dst_size));
}

// The part of dst_rect inside dst and, for each of its columns, the source
// column; false when nothing is drawn.
struct StretchPlan {
  // Half-open ranges in dst coordinates; source_x[i] belongs to column x0 + i.
  int x0, x1, y0, y1;
  std::vector<int> source_x;
};

bool PlanStretch(int src_width, int src_height, const RECT& src_rect, const QImage& dst,
                 const RECT& dst_rect, bool mirror, StretchPlan* plan) {
  const int sw = src_rect.right - src_rect.left, sh = src_rect.bottom - src_rect.top;
  const int dw = dst_rect.right - dst_rect.left, dh = dst_rect.bottom - dst_rect.top;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
  // The source is refused, not clipped, so the columns and rows computed later are valid indices.
  if (src_rect.left < 0 || src_rect.top < 0 || src_rect.right > src_width ||
      src_rect.bottom > src_height) {
    return false;
  }
  plan->x0 = std::max(dst_rect.left, 0);
  plan->x1 = std::min(dst_rect.right, dst.width());
  plan->y0 = std::max(dst_rect.top, 0);
  plan->y1 = std::min(dst_rect.bottom, dst.height());
  if (plan->x0 >= plan->x1 || plan->y0 >= plan->y1) return false;
  plan->source_x.resize(plan->x1 - plan->x0);
  for (int dx = plan->x0; dx < plan->x1; ++dx) {
    // Offsets count from the unclipped left edge, so clipping hides pixels without changing the
    // scale: with dst_rect.left = -5, column 0 has offset 5.
    const int s = SourceOffset(dx - dst_rect.left, sw, dw);
    plan->source_x[dx - plan->x0] = mirror ? src_rect.right - 1 - s : src_rect.left + s;
  }
  return true;
}

int SourceRow(int dy, const RECT& src_rect, const RECT& dst_rect) {
  return src_rect.top + SourceOffset(dy - dst_rect.top, src_rect.bottom - src_rect.top,
                                     dst_rect.bottom - dst_rect.top);
}

}  // namespace

void StretchBlit(const QImage& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
                 bool mirror) {
  StretchPlan plan;
  if (!PlanStretch(src.width(), src.height(), src_rect, *dst, dst_rect, mirror, &plan)) return;
  const std::vector<int>& source_x = plan.source_x;
  const bool three_bytes = src.format() == QImage::Format_BGR888;
  // With equal widths SourceOffset returns its input, so source_x is a consecutive run and one
  // memcpy from its first entry fills the row, even when clipped. The heights may still differ.
  const bool straight_copy =
      !three_bytes && !mirror && src_rect.right - src_rect.left == dst_rect.right - dst_rect.left;

  for (int dy = plan.y0; dy < plan.y1; ++dy) {
    const uchar* in = src.constScanLine(SourceRow(dy, src_rect, dst_rect));
    uint32_t* out = reinterpret_cast<uint32_t*>(dst->scanLine(dy)) + plan.x0;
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

void StretchYv12(const Yv12Picture& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
                 bool mirror) {
  Yv12Stretch().Draw(src, src_rect, dst, dst_rect, mirror);
}

bool Yv12Stretch::Framing::operator==(const Framing& other) const {
  return std::memcmp(this, &other, sizeof(Framing)) == 0;
}

// The framing is stored before planning, so one that draws nothing is remembered too and not
// planned again. The other members then keep old values, which is why Draw must test drawable_
// first.
void Yv12Stretch::Plan(const Framing& framing, const QImage& dst) {
  framing_ = framing;
  StretchPlan plan;
  drawable_ = PlanStretch(framing.src_width, framing.src_height, framing.src_rect, dst,
                          framing.dst_rect, framing.mirror != 0, &plan);
  if (!drawable_) return;
  x0_ = plan.x0;
  y0_ = plan.y0;
  y1_ = plan.y1;
  count_ = plan.x1 - plan.x0;
  source_y_.clear();
  for (int dy = y0_; dy < y1_; ++dy) {
    source_y_.push_back(SourceRow(dy, framing.src_rect, framing.dst_rect));
  }
  columns_.emplace(std::move(plan.source_x), framing.src_width);
}

void Yv12Stretch::Draw(const Yv12Picture& src, const RECT& src_rect, QImage* dst,
                       const RECT& dst_rect, bool mirror) {
  Framing framing{};
  framing.src_width = src.width;
  framing.src_height = src.height;
  framing.dst_width = dst->width();
  framing.dst_height = dst->height();
  framing.src_rect = src_rect;
  framing.dst_rect = dst_rect;
  framing.mirror = mirror ? 1 : 0;
  // The plan depends on the size of dst, not on which image it is, so images of one size can take
  // turns.
  if (!framing_ || !(*framing_ == framing)) Plan(framing, *dst);
  if (!drawable_) return;
  uchar* const bits = dst->bits();
  const qsizetype pitch = dst->bytesPerLine();
  int previous = -1;
  uint32_t* previous_out = nullptr;
  for (int dy = y0_; dy < y1_; ++dy) {
    const int sy = source_y_[dy - y0_];
    auto* out = reinterpret_cast<uint32_t*>(bits + dy * pitch) + x0_;
    // Growing downwards repeats source rows, and a repeat is copied from the row just written
    // instead of converted again. No source row is -1, so previous_out is set before its first
    // use.
    if (sy == previous) {
      std::memcpy(out, previous_out, static_cast<size_t>(count_) * 4);
      continue;
    }
    const uint8_t* y = src.y + static_cast<ptrdiff_t>(sy) * src.y_stride;
    // Two luma rows share a chroma row: rows 6 and 7 both read chroma row 3.
    const uint8_t* u = src.u + static_cast<ptrdiff_t>(sy / 2) * src.uv_stride;
    const uint8_t* v = src.v + static_cast<ptrdiff_t>(sy / 2) * src.uv_stride;
    columns_->Convert(y, u, v, out);
    previous = sy;
    previous_out = out;
  }
}

}  // namespace vexo
