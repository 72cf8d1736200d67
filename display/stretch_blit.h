// Nearest-neighbour stretch of a part of a picture onto a part of another.
#pragma once

#include <QImage>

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

}  // namespace vexo
