#include "display/window_surface.h"

#include <algorithm>

#include "display/stretch_blit.h"

namespace vexo {

CWindowSurface::CWindowSurface(NativeWindow* window, bool can_stretch_yuv)
    : window_(window), can_stretch_yuv_(can_stretch_yuv) {}

bool CWindowSurface::SetClipper(NativeWindow* window) {
  window_ = window;
  return window != nullptr;
}

void CWindowSurface::FitCanvas() {
  const RECT client = window_->clientRect();
  const int width = std::max(client.right - client.left, 0);
  const int height = std::max(client.bottom - client.top, 0);
  if (canvas_.width() != width || canvas_.height() != height) {
    canvas_ = QImage(width, height, QImage::Format_RGB32);
    canvas_.fill(Qt::black);
  }
}

void CWindowSurface::StretchAndPresent(const QImage& picture, const RECT& src_rect,
                                       const RECT& dst_rect, bool mirror) {
  if (!window_) return;
  FitCanvas();
  if (canvas_.isNull()) return;
  StretchBlit(picture, src_rect, &canvas_, dst_rect, mirror);
  window_->present(canvas_);
}

BltResult CWindowSurface::Blt(const RECT& dest, const CSoftSurface& src, const RECT* src_rect,
                              bool mirror) {
  if (!window_) return BltResult::kNoWindow;
  const RECT whole{0, 0, src.width(), src.height()};
  const RECT from = src_rect ? *src_rect : whole;
  const bool stretched = from.right - from.left != dest.right - dest.left ||
                         from.bottom - from.top != dest.bottom - dest.top;
  if (IsYuv(src.format()) && stretched && !can_stretch_yuv_) return BltResult::kUnsupported;

  const RECT origin = window_->clientRectOnScreen();
  const RECT to{dest.left - origin.left, dest.top - origin.top, dest.right - origin.left,
                dest.bottom - origin.top};
  StretchAndPresent(src.Rgb32(&scratch_), from, to, mirror);
  return BltResult::kOk;
}

}  // namespace vexo
