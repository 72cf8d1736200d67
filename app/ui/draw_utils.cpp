/*
 * Draws filled and outlined shapes, arcs and picture files, measures text and maps values to an
 * axis. Right and bottom edges are exclusive, and a null painter makes a call do nothing or return
 * 0. Functions that change the painter's state do so between save() and restore(), which have to
 * stay paired.
 */
#include "app/ui/draw_utils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "app/ui/qt_convert.h"

namespace {

// A one-pixel outline of (l, t)-(r, b) exclusive, on pixel centres.
QRectF OutlineRect(int l, int t, int r, int b) {
  // A one-pixel pen is centred on its path, so the path runs half a pixel inside. From 0 to 10 it
  // goes from 0.5 to 9.5, and the line covers pixels 0 to 9 without smearing over two.
  return QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1);
}

}  // namespace

QFont CreateUiFont(int height, int weight) {
  QFont font = QApplication::font();
  font.setPixelSize(height);
  // The weight is on QFont's scale, where 400 is normal.
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

void FillSolidRect(COLORREF color, QPainter* painter, const RECT& rect) {
  if (painter) painter->fillRect(ToQRect(rect), ToQColor(color));
}

void FrameRectColor(COLORREF color, QPainter* painter, int l, int t, int r, int b) {
  if (!painter || r - l < 1 || b - t < 1) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  // A pen of width 0 is cosmetic: it stays one pixel wide whatever the painter's scale.
  painter->setPen(QPen(ToQColor(color), 0));
  painter->setBrush(Qt::NoBrush);
  // Qt draws the far edges one pixel beyond the rectangle's size, hence the - 1: from 0 to 10 the
  // size is 9 and the outline covers pixels 0 to 9.
  painter->drawRect(QRect(l, t, r - l - 1, b - t - 1));
  painter->restore();
}

void FillRoundRect(COLORREF color, QPainter* painter, int l, int t, int r, int b, int corner_w,
                   int corner_h) {
  if (!painter || r <= l || b <= t) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ToQColor(color));
  // Windows takes the corner ellipse's size, Qt its radii.
  painter->drawRoundedRect(QRectF(l, t, r - l, b - t), corner_w / 2.0, corner_h / 2.0);
  painter->restore();
}

void FrameRoundRect(COLORREF color, QPainter* painter, int l, int t, int r, int b, int corner_w,
                    int corner_h) {
  if (!painter || r <= l || b <= t) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(ToQColor(color), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(OutlineRect(l, t, r, b), corner_w / 2.0, corner_h / 2.0);
  painter->restore();
}

void DrawSmallArc(QPainter* painter, int x, int y, float start_angle, float sweep_angle) {
  if (!painter) return;
  painter->save();
  painter->setPen(QPen(ToQColor(0x7F7F7F), 1));
  // Qt takes arc angles in sixteenths of a degree, so 90 degrees become 1440.
  painter->drawArc(QRectF(x - 5, y - 5, 10, 10), static_cast<int>(start_angle * 16),
                   static_cast<int>(sweep_angle * 16));
  painter->restore();
}

void DrawBmpFile(const QString& path, const RECT& rect, QPainter* painter) {
  if (!painter) return;
  const QImage image(path);
  if (image.isNull()) return;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(ToQRect(rect), image);
  painter->restore();
}

int GetTextExtentOf(const QString& text, int* height, QPainter* painter) {
  // This early return leaves *height untouched, so a caller that reads it must have set it
  // beforehand.
  if (text.isEmpty() || !painter) return 0;
  const QFontMetrics metrics(painter->font());
  if (height) *height = metrics.height();
  return metrics.horizontalAdvance(text);
}

int GetSmallTextExtent(QPainter* painter, const QString& text, int* height) {
  if (text.isEmpty() || !painter) return 0;
  painter->save();
  painter->setFont(CreateUiFont(12, 400));
  // Measured while the small font is set, because GetTextExtentOf uses the painter's current font.
  const int width = GetTextExtentOf(text, height, painter);
  painter->restore();
  return width;
}

int ValueToAxisX(double value, double minimum, double maximum, const RECT& rect) {
  const int width = rect.right - rect.left;
  // 0 can also be a real position, so the result alone does not reveal an empty range. The check
  // also keeps the divisions below from dividing by zero.
  if (minimum >= maximum || width <= 0 || rect.bottom <= rect.top) return 0;
  // The inner quotient is the value per pixel. For 25 on an axis from 0 to 100 across x 100 to 300
  // it is 0.5, which gives 100 + 50 = 150. Values outside the range are not clamped and land
  // outside rect.
  return static_cast<int>(rect.left + (value - minimum) / ((maximum - minimum) / width));
}
