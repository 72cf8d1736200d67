/*
 * Builds a table of five pictures, each pairing a relative file name and size with a painting
 * function, and passes them in turn to SavePicture with the theme directory. The painters take
 * their measurements from the size they are given.
 */
#include "video_pictures.h"

#include <QPainter>
#include <QPolygonF>

#include "shell_pictures.h"

namespace {

// A dark frame with a film strip in its middle: a picker item without a
// thumbnail.
void Placeholder(QPainter& p, const QSize& s) {
  FillGradient(p, QRectF(QPointF(0, 0), s), QColor(0x3A, 0x3A, 0x3A), QColor(0x20, 0x20, 0x20));
  const QRectF strip(s.width() / 2.0 - 18, s.height() / 2.0 - 12, 36, 24);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x5A, 0x5A, 0x5A));
  p.drawRect(strip);
  p.setBrush(QColor(0x2A, 0x2A, 0x2A));
  for (int i = 0; i < 5; ++i) {
    // Five holes at a step of 7 span 3 to 35, so they fit the 36-wide strip.
    p.drawRect(QRectF(strip.left() + 3 + i * 7, strip.top() + 2, 4, 3));
    p.drawRect(QRectF(strip.left() + 3 + i * 7, strip.bottom() - 5, 4, 3));
  }
}

// A small triangle pointing left (fold the strip) or right (show it).
Paint Arrow(bool left, bool pressed) {
  // Captures by value, because the painter outlives this call and its parameters.
  return [=](QPainter& p, const QSize& s) {
    p.fillRect(QRect(QPoint(0, 0), s),
               pressed ? QColor(0x90, 0x90, 0x90) : QColor(0x60, 0x60, 0x60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0));
    const qreal w = s.width();
    const qreal h = s.height();
    // At 9x8 the left arrow has its base at x 6.5 and its tip at (2, 4).
    p.drawPolygon(left ? QPolygonF{{w - 2.5, 1}, {w - 2.5, h - 1}, {2, h / 2}}
                       : QPolygonF{{2.5, 1}, {2.5, h - 1}, {w - 2, h / 2}});
  };
}

}  // namespace

bool DrawVideoPictures(const QDir& theme) {
  const QColor white(Qt::white);
  const QSize button(9, 8);
  const Picture pictures[] = {
      {"video_bk_small_ex.jpg", QSize(108, 72), white, Placeholder},
      {"picker/btn_show_picker_left.jpg", button, white, Arrow(true, false)},
      {"picker/btn_show_picker_left_sel.jpg", button, white, Arrow(true, true)},
      {"picker/btn_show_picker_right.jpg", button, white, Arrow(false, false)},
      {"picker/btn_show_picker_right_sel.jpg", button, white, Arrow(false, true)},
  };
  // Stops at the first failure, leaving later pictures unattempted.
  for (const Picture& picture : pictures)
    if (!SavePicture(theme, picture)) return false;
  return true;
}
