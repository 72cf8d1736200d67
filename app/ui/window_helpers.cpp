/*
 * Places a window inside a rectangle at a chosen aspect ratio, cuts windows to rounded corners and
 * describes an image in a BITMAP.
 */
#include "app/ui/window_helpers.h"

#include <QImage>
#include <QWidget>
#include <cmath>

#include "app/ui/popup_draw.h"

void FitWindowToRect(int mode, QWidget* window, int l, int t, int r, int b) {
  if (!window || l >= r || t >= b) return;
  const int width = r - l;
  const int height = b - t;
  if (mode == 1) {
    window->setGeometry(l, t, width, height);
    return;
  }
  const double own = static_cast<double>(height) / width;
  // Height over width: 0.75 is 4:3 and 0.5625 is 16:9. Other modes keep the rectangle's own ratio
  // and so fill it.
  const double ratio = mode == 3 ? 0.75 : mode == 2 ? 0.5625 : own;
  double w = width;
  double h = height;
  if (ratio < own) {
    h = ratio * w;
  } else {
    // A 400 x 200 rectangle in mode 2 is limited by its height: 200 / 0.5625 = 355.6, so the
    // window is 355 wide and starts 22 from the left.
    w = h / ratio;
  }
  const int x = l + static_cast<int>(std::lround((width - w) / 2));
  const int y = t + static_cast<int>(std::lround((height - h) / 2));
  window->setGeometry(x, y, static_cast<int>(w), static_cast<int>(h));
  window->update();
}

void ApplyRoundedRegion(int corner_h, int corner_w, QWidget* window, int l, int t, int r, int b) {
  if (!window) return;
  // This function takes the corner height first, while RoundRectRegion takes the width first.
  window->setMask(RoundRectRegion(l, t, r, b, corner_w, corner_h));
}

void SetRoundWindowRegion(QWidget* window, int corner_w, int corner_h) {
  if (!window) return;
  ApplyRoundedRegion(corner_h, corner_w, window, 0, 0, window->width(), window->height());
}

BITMAP GetBitmapInfo(const QImage& bitmap) {
  // Zeroed first, so fields not set below, such as the pixel pointer, stay empty.
  BITMAP info{};
  info.bmWidth = bitmap.width();
  info.bmHeight = bitmap.height();
  info.bmWidthBytes = static_cast<int32_t>(bitmap.bytesPerLine());
  info.bmPlanes = 1;
  info.bmBitsPixel = static_cast<uint16_t>(bitmap.depth());
  return info;
}
