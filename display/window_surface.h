// A window's client area as a drawing target: the primary surface of the
// software display layer and the window's device context in GDI mode. Every
// drawing ends with the client-sized picture being handed to the window,
// which gives back a buffer it no longer shows for the next drawing.
#pragma once

#include <QImage>
#include <functional>

#include "display/paint_context.h"
#include "display/soft_surface.h"
#include "display/stretch_blit.h"
#include "display/yuv_convert.h"
#include "platform/window/native_window.h"

namespace vexo {

enum class BltResult { kOk, kUnsupported, kNoWindow };

class CWindowSurface {
 public:
  CWindowSurface(NativeWindow* window, bool can_stretch_yuv);

  // The clipper: blits land only inside this window's client area. False for
  // no window.
  bool SetClipper(NativeWindow* window);

  // GDI form: src_rect of picture onto dst_rect in client coordinates.
  void StretchAndPresent(const QImage& picture, const RECT& src_rect, const RECT& dst_rect,
                         bool mirror);

  // DirectDraw form: src_rect (or all) of a surface onto dest, a rectangle in
  // screen coordinates. kUnsupported when a YUV surface would have to be
  // stretched and the display cannot.
  BltResult Blt(const RECT& dest, const CSoftSurface& src, const RECT* src_rect, bool mirror);
  // Whether Blt would draw; draws nothing.
  BltResult CanBlt(const RECT& dest, const CSoftSurface& src, const RECT* src_rect) const;

  // Draws over the picture in picture coordinates.
  using Painter = std::function<void(PaintContext*)>;
  // src_rect of a 4:2:0 picture onto dst_rect in client coordinates, scaled
  // and converted in one pass; paint (when set) draws over it before it is
  // shown. kUnsupported when a stretch is needed and this surface cannot
  // stretch YUV.
  BltResult StretchYuvAndPresent(const Yv12Picture& picture, const RECT& src_rect,
                                 const RECT& dst_rect, bool mirror, const Painter& paint);

 private:
  // A canvas of the client's size whose part outside dst_rect is black:
  // each canvas is one the window handed back, so nothing of an earlier
  // picture may show around this one.
  void FitCanvas(const RECT& dst_rect);

  NativeWindow* window_;
  const bool can_stretch_yuv_;
  QImage canvas_;
  QImage scratch_;
  Yv12Stretch stretch_;
};

}  // namespace vexo
