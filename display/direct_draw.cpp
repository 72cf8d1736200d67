#include "display/direct_draw.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "display/color_adjust.h"
#include "display/yuv_convert.h"

using vexo::BltResult;
using vexo::SurfaceFormat;

namespace {

// Pictures beyond this size are refused rather than allocated.
constexpr int kMaxPictureSide = 8192;
// Height of the OSD font on screen, that of the system font of a fresh
// device context.
constexpr int kOsdFontPixels = 16;

int ChromaRows(int height) { return (height + 1) / 2; }

// Screen pixels per picture pixel, across and down, when source is shown in
// shown.
QSizeF ShownScale(const RECT& source, const RECT& shown) {
  const int source_width = source.right - source.left, source_height = source.bottom - source.top;
  const int shown_width = shown.right - shown.left, shown_height = shown.bottom - shown.top;
  if (source_width <= 0 || source_height <= 0 || shown_width <= 0 || shown_height <= 0) {
    return QSizeF(1, 1);
  }
  return QSizeF(static_cast<double>(shown_width) / source_width,
                static_cast<double>(shown_height) / source_height);
}

// box moved down (up when upward) until it overlaps none of taken.
QRectF ClearOf(QRectF box, const std::vector<QRectF>& taken, bool upward) {
  for (auto hit = taken.begin(); hit != taken.end();) {
    if (!box.intersects(*hit)) {
      ++hit;
      continue;
    }
    if (upward) {
      box.moveBottom(hit->top());
    } else {
      box.moveTop(hit->bottom());
    }
    // Each move goes one way only, so going through the list again ends.
    hit = taken.begin();
  }
  return box;
}

// Draws lines one under the other from top_left in the painter's font, which
// is sized in screen pixels.
void DrawLines(QPainter& painter, const QStringList& lines, QPointF top_left, QSizeF shown_scale) {
  const QFontMetrics metrics(painter.font());
  painter.save();
  painter.translate(top_left);
  painter.scale(1 / shown_scale.width(), 1 / shown_scale.height());
  int line_y = 0;
  for (const QString& line : lines) {
    painter.drawText(0, line_y + metrics.ascent(), line);
    line_y += metrics.height();
  }
  painter.restore();
}

}  // namespace

CDirectDraw::CDirectDraw() = default;

CDirectDraw::~CDirectDraw() {
  CAutoLock lock(&draw_lock_);
  ReleaseDirectDraw();
}

int CDirectDraw::mode() const {
  CAutoLock lock(&draw_lock_);
  return mode_;
}

void CDirectDraw::SetHwnd(HWND window) {
  CAutoLock lock(&draw_lock_);
  window_ = window;
  window_dc_ = window ? std::make_unique<vexo::CWindowSurface>(window, true) : nullptr;
  // The clipper follows the window, so no blit reaches a window let go.
  if (primary_) primary_->SetClipper(window);
}

void CDirectDraw::SetDisplayCallBack(void* user, DisplayCallback callback) {
  CAutoLock lock(&callback_lock_);
  callback_user_ = user;
  callback_ = callback;
}

void CDirectDraw::ReleaseDirectDraw() {
  helper_.reset();
  video_.reset();
  primary_.reset();
  display_.reset();
}

int CDirectDraw::CreateDirectDraw(int width, int height) {
  ReleaseDirectDraw();
  mode_ = kModeUyvy;
  display_ = vexo::CSoftDisplay::Create();
  if (!display_) return -2;

  const vexo::DisplayCaps& caps = display_->GetCaps();
  if (caps.blt_fourcc) {
    mode_ = kModeYv12;
  } else if (caps.blt) {
    mode_ = kModeRgb565;
  } else {
    return -21;
  }
  primary_ = display_->CreatePrimarySurface();
  if (!primary_) return -3;

  if (mode_ == kModeYv12) {
    video_ = display_->CreateSurface(SurfaceFormat::kYv12, width, height);
    if (!video_) {
      mode_ = kModeUyvy;
      video_ = display_->CreateSurface(SurfaceFormat::kUyvy, width, height);
    }
  } else {
    video_ = display_->CreateSurface(SurfaceFormat::kRgb565, width, height);
  }
  if (!video_) return -4;

  // The helper surface is no longer drawn through, but a display that cannot
  // make one still sends the window to GDI mode. Surfaces take memory only
  // when first drawn into.
  helper_ = display_->CreateSurface(SurfaceFormat::kRgb32, width, height);
  if (!helper_) return -2;
  if (!primary_->SetClipper(window_)) return -3;
  if (primary_->CanBlt(window_rect_, *video_, nullptr) == BltResult::kUnsupported) return -5;
  return 0;
}

int CDirectDraw::InitDraw(int width, int height) {
  CAutoLock lock(&draw_lock_);
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
    return -1;
  }
  // Read before the set-up, whose trial blit goes to this rectangle.
  if (window_) window_rect_ = window_->windowRect();
  if (CreateDirectDraw(width, height) != 0) {
    ReleaseDirectDraw();
    mode_ = kModeGdi;
  }
  width_ = width;
  height_ = height;
  ready_ = true;
  return 0;
}

void CDirectDraw::FreeDraw() {
  CAutoLock lock(&draw_lock_);
  ReleaseDirectDraw();
}

void CDirectDraw::AdjustedWnd() {
  CAutoLock lock(&draw_lock_);
  if (window_) window_rect_ = window_->windowRect();
}

void CDirectDraw::SetOSDText(int slot, const char* text, int x, int y, int from_bottom,
                             COLORREF colour) {
  CAutoLock lock(&osd_lock_);
  if (static_cast<unsigned>(slot) >= kOsdSlots) return;
  OsdSlot& s = osd_[slot];
  std::memset(s.text, 0, sizeof(s.text));
  if (text) std::strncpy(s.text, text, kOsdTextBytes - 1);
  s.x = x;
  s.y = y;
  s.from_bottom = from_bottom;
  s.colour = colour;
}

void CDirectDraw::SetParam(int saturation, int hue, int brightness, int contrast) {
  saturation_ = saturation;
  hue_ = hue;
  brightness_ = brightness;
  contrast_ = contrast;
}

bool CDirectDraw::PlayRectFits(const RECT& r) const {
  return 0 <= r.left && r.left < r.right && r.right <= width_ && 0 <= r.top && r.top < r.bottom &&
         r.bottom <= height_;
}

void CDirectDraw::SetPlayRect(const RECT* rect) {
  CAutoLock lock(&play_rect_lock_);
  play_rect_valid_ = rect && PlayRectFits(*rect);
  if (play_rect_valid_) play_rect_ = *rect;
}

int CDirectDraw::DrawYUV420(const uint8_t* y, int y_stride, const uint8_t* u, const uint8_t* v,
                            int uv_stride, int /*unused*/, uint32_t ts_low, uint32_t ts_high) {
  CAutoLock lock(&draw_lock_);
  if (!window_ || !ready_) return -1;
  // Planes narrower than the picture would be read past their rows.
  if (!y || !u || !v || y_stride < width_ || uv_stride < (width_ + 1) / 2) return -1;

  const vexo::Yv12Picture picture = PlanesToShow(y, y_stride, u, v, uv_stride);
  // A display callback is called wherever the picture is drawn over, so a
  // window that has one is never drawn through the RGB565 surface.
  if (mode_ == kModeRgb565 && !HasDisplayCallback()) return DrawRgb565(picture);
  return DrawStretched(picture, ts_low, ts_high);
}

bool CDirectDraw::HasDisplayCallback() {
  CAutoLock lock(&callback_lock_);
  return callback_ != nullptr;
}

vexo::Yv12Picture CDirectDraw::PlanesToShow(const uint8_t* y, int y_stride, const uint8_t* u,
                                            const uint8_t* v, int uv_stride) {
  const int brightness = brightness_, contrast = contrast_;
  const int saturation = saturation_, hue = hue_;
  // The caller's planes are shown as they are unless a colour adjustment
  // must change them; only then are they copied.
  if (brightness == 0 && contrast == 0 && saturation == 0 && hue == 0) {
    return vexo::Yv12Picture{y, u, v, y_stride, uv_stride, width_, height_};
  }
  const size_t luma = static_cast<size_t>(height_) * y_stride;
  const size_t chroma = static_cast<size_t>(ChromaRows(height_)) * uv_stride;
  y_copy_.assign(y, y + luma);
  u_copy_.assign(u, u + chroma);
  v_copy_.assign(v, v + chroma);
  if (brightness != 0 || contrast != 0) {
    vexo::AdjustBrightnessContrast(brightness, contrast, y_copy_.data(), y_stride, u_copy_.data(),
                                   v_copy_.data(), uv_stride, width_, height_);
  }
  if (saturation != 0 || hue != 0) {
    vexo::ColorizeHueSaturation(static_cast<uint8_t>(hue), static_cast<uint8_t>(saturation), 1.0f,
                                y_copy_.data(), y_stride, u_copy_.data(), v_copy_.data(), uv_stride,
                                height_, width_);
  }
  return vexo::Yv12Picture{y_copy_.data(), u_copy_.data(), v_copy_.data(), y_stride,
                           uv_stride,      width_,         height_};
}

int CDirectDraw::DrawStretched(const vexo::Yv12Picture& picture, uint32_t ts_low,
                               uint32_t ts_high) {
  // The YUV modes present on the primary surface over the client area; GDI
  // draws into the window's device context inside its border.
  const bool yuv = mode_ == kModeYv12 || mode_ == kModeUyvy;
  if (yuv && !primary_) return -9;
  RECT dst;
  if (yuv) {
    window_rect_ = window_->clientRectOnScreen();
    dst =
        RECT{0, 0, window_rect_.right - window_rect_.left, window_rect_.bottom - window_rect_.top};
  } else {
    dst = RECT{0, 0, window_rect_.right - window_rect_.left - 2,
               window_rect_.bottom - window_rect_.top - 2};
  }
  const int window_width = window_rect_.right - window_rect_.left;
  const int window_height = window_rect_.bottom - window_rect_.top;
  const int width = width_, height = height_, mirror = mirror_;
  RECT source{0, 0, width, height};
  auto paint = [&](PaintContext* dc) {
    DrawOSD(dc, height, ShownScale(source, dst));
    CAutoLock lock(&callback_lock_);
    if (callback_) {
      callback_(index_, dc, width, height, ts_low, ts_high, window_width, window_height, mirror,
                callback_user_);
    }
  };
  {
    CAutoLock lock(&play_rect_lock_);
    if (play_rect_valid_ && PlayRectFits(play_rect_)) source = play_rect_;
  }
  vexo::CWindowSurface* surface = yuv ? primary_.get() : window_dc_.get();
  // A painter costs more than the drawing over it: set one up only for
  // something to draw.
  surface->StretchYuvAndPresent(picture, source, dst, mirror == 1,
                                NeedsPainter() ? vexo::CWindowSurface::Painter(paint) : nullptr);
  return 0;
}

int CDirectDraw::DrawRgb565(const vexo::Yv12Picture& picture) {
  if (!primary_ || !video_) return -9;
  vexo::SurfaceLock lock;
  if (!video_->Lock(&lock)) return -3;
  vexo::Yv12ToRgb565(picture, lock.bits, lock.pitch);
  video_->Unlock();
  window_rect_ = window_->clientRectOnScreen();
  CAutoLock play(&play_rect_lock_);
  const bool clip = play_rect_valid_ && PlayRectFits(play_rect_);
  const RECT whole{0, 0, width_, height_};
  DrawOSD(video_->GetDC().get(), height_, ShownScale(clip ? play_rect_ : whole, window_rect_));
  primary_->Blt(window_rect_, *video_, clip ? &play_rect_ : nullptr, mirror_ == 1);
  return 0;
}

bool CDirectDraw::NeedsPainter() {
  {
    CAutoLock lock(&osd_lock_);
    if (HasOsdText() && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  }
  return HasDisplayCallback();
}

bool CDirectDraw::HasOsdText() const {
  for (const OsdSlot& slot : osd_) {
    if (slot.text[0] != '\0') return true;
  }
  return false;
}

void CDirectDraw::DrawOSD(PaintContext* dc, int height, QSizeF shown_scale) {
  CAutoLock lock(&osd_lock_);
  // Text needs the application's font database; without one there is no OSD.
  if (!dc || !HasOsdText() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return;
  }
  QPainter& painter = dc->painter();
  painter.save();
  QFont font = QGuiApplication::font();
  font.setPixelSize(kOsdFontPixels);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Picture areas of the slots drawn so far.
  std::vector<QRectF> taken;
  for (const OsdSlot& slot : osd_) {
    if (slot.text[0] == '\0') continue;
    painter.setPen(
        QColor(ColorRefRed(slot.colour), ColorRefGreen(slot.colour), ColorRefBlue(slot.colour)));
    const QStringList lines = QString::fromUtf8(slot.text).split(QChar('\n'));
    int text_width = 0;
    for (const QString& line : lines)
      text_width = std::max(text_width, metrics.horizontalAdvance(line));
    // The place is the picture's, so the line stays on what it marks at any
    // size; the text is sized on screen, so that a large picture in a small
    // cell stays readable and a small one in a large cell is not blown up.
    // Lines given the same place would overprint each other; a later slot
    // moves clear of the earlier ones, away from its anchoring edge.
    const QRectF box = ClearOf(QRectF(slot.x, slot.from_bottom == 1 ? height - slot.y : slot.y,
                                      text_width / shown_scale.width(),
                                      lines.size() * metrics.height() / shown_scale.height()),
                               taken, slot.from_bottom == 1);
    taken.push_back(box);
    DrawLines(painter, lines, box.topLeft(), shown_scale);
  }
  painter.restore();
}
