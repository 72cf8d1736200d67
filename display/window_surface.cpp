/*
 * Scales pictures into a canvas as large as the window's client area and hands that canvas to the
 * window. Both drawing paths first have FitCanvas size the canvas and blacken what the picture
 * will not cover, then scale the picture in, then call presentSwap. Blt turns screen coordinates
 * into client coordinates and joins the RGB path, while StretchYuvAndPresent works straight from
 * the planes and lets a painter draw on top before the swap.
 */
#include "display/window_surface.h"

#include <QPainter>
#include <algorithm>

namespace vexo {

CWindowSurface::CWindowSurface(NativeWindow* window, bool can_stretch_yuv)
    : window_(window), can_stretch_yuv_(can_stretch_yuv) {}

bool CWindowSurface::SetClipper(NativeWindow* window) {
  window_ = window;
  return window != nullptr;
}

// window_ must not be null; both callers check it first.
void CWindowSurface::FitCanvas(const RECT& dst_rect) {
  const RECT client = window_->clientRect();
  const int width = std::max(client.right - client.left, 0);
  const int height = std::max(client.bottom - client.top, 0);
  // presentSwap may have put a buffer of another size or format into canvas_, so the canvas itself
  // is compared with the client area on each drawing.
  if (canvas_.width() != width || canvas_.height() != height ||
      canvas_.format() != QImage::Format_RGB32) {
    canvas_ = QImage(width, height, QImage::Format_RGB32);
    canvas_.fill(Qt::black);
    return;
  }
  const QRect all(0, 0, width, height);
  const QRect picture = all.intersected(QRect(
      dst_rect.left, dst_rect.top, dst_rect.right - dst_rect.left, dst_rect.bottom - dst_rect.top));
  if (picture == all) return;
  if (picture.isEmpty()) {
    canvas_.fill(Qt::black);
    return;
  }
  // The bands above and below the picture, then the sides beside it.
  QPainter painter(&canvas_);
  // With a 100 by 80 client and the picture from (10, 20) to (90, 60), the bands are rows 0 to 19,
  // rows from 60 down, and beside the picture columns 0 to 9 and from 90 on. Some bands reach past
  // the canvas, and the intersection trims them.
  for (const QRect& band :
       {QRect(0, 0, width, picture.top()), QRect(0, picture.bottom() + 1, width, height),
        QRect(0, picture.top(), picture.left(), picture.height()),
        QRect(picture.right() + 1, picture.top(), width, picture.height())}) {
    if (!band.isEmpty()) painter.fillRect(band.intersected(all), Qt::black);
  }
}

void CWindowSurface::StretchAndPresent(const QImage& picture, const RECT& src_rect,
                                       const RECT& dst_rect, bool mirror) {
  if (!window_) return;
  FitCanvas(dst_rect);
  if (canvas_.isNull()) return;
  StretchBlit(picture, src_rect, &canvas_, dst_rect, mirror);
  window_->presentSwap(canvas_);
}

namespace {

bool Stretched(const RECT& from, const RECT& to) {
  return from.right - from.left != to.right - to.left ||
         from.bottom - from.top != to.bottom - to.top;
}

// Maps picture coordinates onto the part of the canvas the picture covers.
QTransform PictureToCanvas(const RECT& src, const RECT& dst, bool mirror) {
  const double kx = double(dst.right - dst.left) / (src.right - src.left);
  const double ky = double(dst.bottom - dst.top) / (src.bottom - src.top);
  QTransform t;
  // The last call acts on a point first: move the source edge to 0, scale, then move to dst.
  // Mirrored, with src 0 to 100 and dst 10 to 210, kx is 2, so x = 0 lands on (0 - 100) * -2 + 10
  // = 210 and x = 100 lands on 10.
  t.translate(dst.left, dst.top);
  t.scale(mirror ? -kx : kx, ky);
  t.translate(mirror ? -src.right : -src.left, -src.top);
  return t;
}

}  // namespace

BltResult CWindowSurface::CanBlt(const RECT& dest, const CSoftSurface& src,
                                 const RECT* src_rect) const {
  if (!window_) return BltResult::kNoWindow;
  const RECT from = src_rect ? *src_rect : RECT{0, 0, src.width(), src.height()};
  // Only widths and heights are compared, so it does not matter that dest is in screen coordinates
  // and from is not.
  if (IsYuv(src.format()) && Stretched(from, dest) && !can_stretch_yuv_) {
    return BltResult::kUnsupported;
  }
  return BltResult::kOk;
}

BltResult CWindowSurface::StretchYuvAndPresent(const Yv12Picture& picture, const RECT& src_rect,
                                               const RECT& dst_rect, bool mirror,
                                               const Painter& paint) {
  if (!window_) return BltResult::kNoWindow;
  if (!can_stretch_yuv_ && Stretched(src_rect, dst_rect)) {
    return BltResult::kUnsupported;
  }
  FitCanvas(dst_rect);
  // A client area without width or height gives a null canvas. There is nothing to show, which
  // counts as success, and paint is not called.
  if (canvas_.isNull()) return BltResult::kOk;
  stretch_.Draw(picture, src_rect, &canvas_, dst_rect, mirror);
  if (paint) {
    // A view of the canvas: painting through it must not detach the canvas.
    PaintContext dc(QImage(canvas_.bits(), canvas_.width(), canvas_.height(),
                           canvas_.bytesPerLine(), canvas_.format()),
                    QRect(dst_rect.left, dst_rect.top, dst_rect.right - dst_rect.left,
                          dst_rect.bottom - dst_rect.top),
                    PictureToCanvas(src_rect, dst_rect, mirror));
    paint(&dc);
  }
  window_->presentSwap(canvas_);
  return BltResult::kOk;
}

BltResult CWindowSurface::Blt(const RECT& dest, const CSoftSurface& src, const RECT* src_rect,
                              bool mirror) {
  const BltResult can = CanBlt(dest, src, src_rect);
  if (can != BltResult::kOk) return can;
  const RECT from = src_rect ? *src_rect : RECT{0, 0, src.width(), src.height()};

  // With the client area at (300, 200) on the screen, a dest.left of 310 becomes 10 in the canvas.
  const RECT origin = window_->clientRectOnScreen();
  const RECT to{dest.left - origin.left, dest.top - origin.top, dest.right - origin.left,
                dest.bottom - origin.top};
  StretchAndPresent(src.Rgb32(&scratch_), from, to, mirror);
  return BltResult::kOk;
}

}  // namespace vexo
