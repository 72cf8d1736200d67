// Nearest-neighbour stretch of a part of a picture onto a part of another.
#pragma once

#include <QImage>
#include <optional>
#include <vector>

#include "display/yuv_convert.h"
#include "platform/core/win_types.h"

namespace vexo {

// Copies src_rect of src (RGB32 or BGR888) onto dst_rect of dst (RGB32),
// stretching as needed; mirror flips the source left to right. Destination
// pixels outside dst are skipped; a source rectangle outside src, or an empty
// rectangle, draws nothing.
void StretchBlit(const QImage& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
                 bool mirror);

// The same stretch straight from a 4:2:0 picture: only the pixels that land
// in dst are converted, each once, with the bytes Yv12ToRgb32 gives them, so
// the result equals converting the whole picture and stretching it.
void StretchYv12(const Yv12Picture& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
                 bool mirror);

// StretchYv12 for a run of pictures: which source pixel each destination
// pixel shows is worked out again only when the framing changes.
class Yv12Stretch {
 public:
  void Draw(const Yv12Picture& src, const RECT& src_rect, QImage* dst, const RECT& dst_rect,
            bool mirror);

 private:
  // Everything the plan depends on, compared as bytes.
  struct Framing {
    int src_width, src_height, dst_width, dst_height;
    RECT src_rect, dst_rect;
    int mirror;
    bool operator==(const Framing& other) const;
  };
  static_assert(sizeof(Framing) == 4 * 4 + 2 * sizeof(RECT) + 4, "Framing has no padding");

  void Plan(const Framing& framing, const QImage& dst);

  std::optional<Framing> framing_;
  bool drawable_ = false;
  int x0_ = 0, y0_ = 0, y1_ = 0, count_ = 0;
  // The source row of each destination row from y0_ on.
  std::vector<int> source_y_;
  std::optional<Yv12ColumnConverter> columns_;
};

}  // namespace vexo
