// One video window's drawing object: shows 4:2:0 pictures through the software
// display layer (YV12, UYVY or RGB565 surfaces) or, when the display cannot,
// through QtGui (GDI mode), with picture adjustment, six OSD text slots, a
// display callback, a play rectangle and a left-right mirror. In every mode but
// RGB565 the picture is scaled to the window and converted in one pass, and
// the OSD and the callback draw over the scaled picture in picture
// coordinates, the OSD text at one size on screen.
#pragma once

#include <QSizeF>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/auto_lock.h"
#include "base/mutex_lock.h"
#include "display/soft_display.h"
#include "display/vexo.h"
#include "display/yuv_convert.h"

class CDirectDraw {
 public:
  enum Mode { kModeYv12 = 0, kModeUyvy = 1, kModeRgb565 = 2, kModeGdi = 3 };
  static constexpr int kOsdSlots = 6;
  static constexpr int kOsdTextBytes = 512;

  CDirectDraw();
  virtual ~CDirectDraw();
  CDirectDraw(const CDirectDraw&) = delete;
  CDirectDraw& operator=(const CDirectDraw&) = delete;

  void SetHwnd(HWND window);
  void SetIndex(int index) { index_ = index; }
  void SetDisplayCallBack(void* user, DisplayCallback callback);
  int InitDraw(int width, int height);
  void FreeDraw();
  void AdjustedWnd();
  int DrawYUV420(const uint8_t* y, int y_stride, const uint8_t* u, const uint8_t* v, int uv_stride,
                 int unused, uint32_t ts_low, uint32_t ts_high);
  void SetOSDText(int slot, const char* text, int x, int y, int from_bottom, COLORREF colour);
  void SetParam(int saturation, int hue, int brightness, int contrast);
  void SetPlayRect(const RECT* rect);
  void SetMirrorMode(int mirror) { mirror_ = mirror; }

  int mode() const;

 private:
  struct OsdSlot {
    char text[kOsdTextBytes];
    int from_bottom;
    int x;
    int y;
    COLORREF colour;
  };

  int CreateDirectDraw(int width, int height);
  void ReleaseDirectDraw();
  // The planes to draw: the caller's, or adjusted copies of them.
  vexo::Yv12Picture PlanesToShow(const uint8_t* y, int y_stride, const uint8_t* u, const uint8_t* v,
                                 int uv_stride);
  // Scales the picture straight onto the window (YUV and GDI modes), with the
  // OSD and the display callback drawn over it.
  int DrawStretched(const vexo::Yv12Picture& picture, uint32_t ts_low, uint32_t ts_high);
  int DrawRgb565(const vexo::Yv12Picture& picture);
  // Draws the slots at their places in the picture, height rows high, shown
  // at shown_scale screen pixels per picture pixel.
  void DrawOSD(PaintContext* dc, int height, QSizeF shown_scale);
  bool HasOsdText() const;
  bool HasDisplayCallback();
  // Whether the OSD or the display callback draws over the picture.
  bool NeedsPainter();
  bool PlayRectFits(const RECT& rect) const;

  // Guards the window, the surfaces, the picture size, the mode and the RGB
  // buffer, so that set-up, release and drawing never overlap. Taken before
  // any of the locks below.
  mutable CMutexLock draw_lock_;
  std::unique_ptr<vexo::CSoftDisplay> display_;
  std::unique_ptr<vexo::CWindowSurface> primary_;
  std::unique_ptr<vexo::CSoftSurface> video_;
  std::unique_ptr<vexo::CSoftSurface> helper_;
  RECT window_rect_{};
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  HWND window_ = nullptr;
  std::unique_ptr<vexo::CWindowSurface> window_dc_;
  bool ready_ = false;
  int mode_ = kModeUyvy;
  std::vector<uint8_t> y_copy_, u_copy_, v_copy_;

  CMutexLock callback_lock_;
  DisplayCallback callback_ = nullptr;
  void* callback_user_ = nullptr;

  CMutexLock osd_lock_;
  OsdSlot osd_[kOsdSlots]{};

  CMutexLock play_rect_lock_;
  bool play_rect_valid_ = false;
  RECT play_rect_{};

  std::atomic<int> index_{0};
  std::atomic<int> mirror_{0};
  std::atomic<int> saturation_{0};
  std::atomic<int> hue_{0};
  std::atomic<int> brightness_{0};
  std::atomic<int> contrast_{0};
};
