// The one place where Windows colours and rectangles meet their Qt forms.
// RECT has exclusive right and bottom edges; QRect::right() is inclusive, so
// conversions go through width and height only.
#pragma once

#include <QColor>
#include <QRect>

#include "platform/core/win_types.h"

inline QColor ToQColor(COLORREF c) {
  return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

inline COLORREF ToColorRef(const QColor& c) {
  return MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                      static_cast<uint8_t>(c.blue()));
}

inline QRect ToQRect(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

inline RECT ToRect(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
