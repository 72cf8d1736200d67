// Dialog templates are measured in dialog units. They become pixels here with
// fixed base units (those of the 8-point dialog font at 96 dots per inch), so
// a layout does not change with the fonts found at run time.
#pragma once

#include <QRect>
#include <QSize>

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;

// MulDiv rounding: half away from zero.
constexpr int DialogUnitsToPixelsX(int units) {
  const int scaled = units * kDialogBaseUnitX;
  return (scaled >= 0 ? scaled + 2 : scaled - 2) / 4;
}
constexpr int DialogUnitsToPixelsY(int units) {
  const int scaled = units * kDialogBaseUnitY;
  return (scaled >= 0 ? scaled + 4 : scaled - 4) / 8;
}

inline QSize DialogSize(int width, int height) {
  return QSize(DialogUnitsToPixelsX(width), DialogUnitsToPixelsY(height));
}

// A control at (x, y) of size (width, height), all in dialog units.
inline QRect DialogRect(int x, int y, int width, int height) {
  return QRect(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(width),
               DialogUnitsToPixelsY(height));
}
