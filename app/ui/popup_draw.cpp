/*
 * Paints RECT areas in COLORREF colours through QPainter, places widgets in rows and builds
 * rounded shapes, keeping no state between calls. LayoutButtonRow is LayoutWindowRow with a fixed
 * bottom margin. The rounded helpers share RoundRectRegion: FillRoundCorners paints what the
 * region leaves out, while SetRoundRegion uses the region as the widget's mask.
 */
#include "app/ui/popup_draw.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "app/ui/qt_convert.h"

void FillRectColor(QPainter* painter, const RECT& rect, COLORREF color) {
  if (!painter) return;
  painter->fillRect(ToQRect(rect), ToQColor(color));
}

void FillClientRect(QPainter* painter, const QWidget* window, COLORREF color) {
  if (!painter || !window) return;
  painter->fillRect(window->rect(), ToQColor(color));
}

void DrawLine(QPainter* painter, QPoint from, QPoint to, COLORREF color) {
  if (!painter || from == to) return;
  // Leave out the last point, as GDI does; for slanted lines one pixel of
  // difference at the end does not matter.
  QPoint end = to;
  // At most one of these two steps applies, since equal points have already returned. From (0, 5)
  // to (10, 5) the last pixel is x 9; drawn the other way it is x 1.
  if (from.x() == to.x()) end.ry() += to.y() > from.y() ? -1 : 1;
  if (from.y() == to.y()) end.rx() += to.x() > from.x() ? -1 : 1;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  // Width 0 makes a cosmetic pen, one pixel wide under any painter scaling.
  painter->setPen(QPen(ToQColor(color), 0));
  painter->drawLine(from, end);
  painter->restore();
}

void GradientFillVertical(QPainter* painter, const RECT& rect, COLORREF top, COLORREF bottom) {
  if (!painter || rect.right <= rect.left || rect.bottom <= rect.top) return;
  QLinearGradient gradient(0, rect.top, 0, rect.bottom);
  gradient.setColorAt(0, ToQColor(top));
  gradient.setColorAt(1, ToQColor(bottom));
  painter->fillRect(ToQRect(rect), gradient);
}

void MoveWindowTo(int x, int y, QWidget* window) {
  if (window) window->move(x, y);
}

void LayoutButtonRow(QWidget* parent, std::initializer_list<QWidget*> windows) {
  LayoutWindowRow(std::vector<QWidget*>(windows), parent, 12);
}

void LayoutWindowRow(const std::vector<QWidget*>& windows, QWidget* parent, int bottom_margin) {
  if (!parent || windows.empty()) return;
  const int gap = windows.size() == 3 ? 15 : 30;
  int row_width = 0;
  for (const QWidget* w : windows) row_width += w->width() + gap;
  // row_width counts a gap after the last widget too, so one gap is added back. Two widgets of 80
  // in a parent of 300: (300 + 30 - 220) / 2 = 55 on either side.
  const int margin = (parent->width() + gap - row_width) / 2;
  // A row too wide to leave a margin is not laid out; the widgets stay where they are.
  if (margin <= 0) return;
  const int bottom_line = parent->height() - bottom_margin;
  int x = margin;
  for (QWidget* w : windows) {
    w->move(x, bottom_line - w->height());
    x += w->width() + gap;
  }
}

QRegion RoundRectRegion(int l, int t, int r, int b, int corner_w, int corner_h) {
  if (r <= l || b <= t) return QRegion();
  const double rx = corner_w / 2.0;
  const double ry = corner_h / 2.0;
  // Capped at half the height so that the top and bottom corner rows never overlap.
  const int corner_rows = std::min(static_cast<int>(std::ceil(ry)), (b - t) / 2);
  QRegion region(QRect(l, t + corner_rows, r - l, b - t - 2 * corner_rows));
  // Each step adds a top row and its mirror at the bottom. With zero corner height there are no
  // steps, so the division by ry is not reached.
  for (int i = 0; i < corner_rows; ++i) {
    // Height of the row's centre above the ellipse's centre, as a share of ry. For 6x6 corners the
    // first row gives 2.5 / 3 and an inset of 1; the next two rows round to 0.
    const double dy = (ry - (i + 0.5)) / ry;
    const int inset =
        static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy))));
    const int width = r - l - 2 * inset;
    if (width <= 0) continue;
    region += QRect(l + inset, t + i, width, 1);
    region += QRect(l + inset, b - 1 - i, width, 1);
  }
  return region;
}

void FillRoundCorners(QPainter* painter, const QRect& rect, int corner_w, int corner_h,
                      const QColor& color) {
  // QRect's right and bottom are inclusive, hence the + 1 for the exclusive edges.
  const QRegion corners = QRegion(rect) - RoundRectRegion(rect.left(), rect.top(), rect.right() + 1,
                                                          rect.bottom() + 1, corner_w, corner_h);
  for (const QRect& part : corners) painter->fillRect(part, color);
}

void SetRoundRegion(QWidget* window) {
  if (!window) return;
  // The Windows region excludes its right and bottom edge, hence the + 1.
  window->setMask(RoundRectRegion(0, 0, window->width() + 1, window->height() + 1, 6, 6));
}
