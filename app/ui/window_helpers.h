// Window helpers of the program: fitting a window into a rectangle with a
// picture ratio, rounded window regions and bitmap headers.
#pragma once

#include <cstdint>

class QImage;
class QWidget;

// Mode 1 fills the rectangle; mode 3 keeps 4:3, mode 2 16:9, any other mode
// the rectangle's own ratio; the window is centred in the rectangle. Nothing
// without a window or for an empty rectangle.
void FitWindowToRect(int mode, QWidget* window, int l, int t, int r, int b);
// Clips the window to the rounded rectangle (l, t) to (r, b), exclusive.
void ApplyRoundedRegion(int corner_h, int corner_w, QWidget* window, int l, int t, int r, int b);
// ApplyRoundedRegion over the window's client rectangle.
void SetRoundWindowRegion(QWidget* window, int corner_w, int corner_h);

struct BITMAP {
  int32_t bmType;
  int32_t bmWidth;
  int32_t bmHeight;
  int32_t bmWidthBytes;
  uint16_t bmPlanes;
  uint16_t bmBitsPixel;
};
BITMAP GetBitmapInfo(const QImage& bitmap);

// The Windows 7 special cases of the system never apply here.
constexpr bool IsWindows7() { return false; }
