/*
 * Draws the file page's empty cell and its two page buttons. Each is an entry in
 * DrawPreviewPictures with a size, a white fill and a painting function, saved in order through
 * SavePicture until one fails.
 */
#include "preview_pictures.h"

#include <QPainter>

#include "shell_pictures.h"

namespace {

// A dark cell with a film frame in its middle: a group without a picture.
void EmptyCell(QPainter& p, const QSize& s) {
  FillGradient(p, QRectF(QPointF(0, 0), s), QColor(0x44, 0x44, 0x44), QColor(0x22, 0x22, 0x22));
  // Sized by proportion: a 160 by 120 cell gets a 48 by 36 frame at (56, 42).
  const QRectF frame(s.width() * 0.35, s.height() * 0.35, s.width() * 0.3, s.height() * 0.3);
  p.setPen(QPen(QColor(0x88, 0x88, 0x88), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(frame, 3, 3);
  p.setBrush(QColor(0x88, 0x88, 0x88));
  // Without a pen the triangle keeps its exact size instead of growing by the 2-wide outline.
  p.setPen(Qt::NoPen);
  const QPointF c = frame.center();
  p.drawPolygon(QPolygonF{c + QPointF(-5, -7), c + QPointF(-5, 7), c + QPointF(7, 0)});
}

// Fill and outline share one rectangle and radius, so the frame follows the gradient's edge; the
// outline comes second to stay on top.
Paint PageButton(QColor top, QColor bottom, QColor frame) {
  return [=](QPainter& p, const QSize& s) {
    FillGradient(p, QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), top, bottom, 3);
    p.setPen(QPen(frame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1), 3, 3);
  };
}

}  // namespace

bool DrawPreviewPictures(const QDir& theme) {
  const QSize button(26, 22);
  const QColor white(Qt::white);
  const Picture pictures[] = {
      {"video_bk_small.bmp", QSize(160, 120), white, EmptyCell},
      {"panel_file/btn_normal.jpg", button, white,
       PageButton(QColor(0xFC, 0xFC, 0xFC), QColor(0xDC, 0xDC, 0xDC), QColor(0x9A, 0x9A, 0x9A))},
      {"panel_file/btn_sel_small.jpg", button, white,
       PageButton(QColor(0xEA, 0xF4, 0xFF), QColor(0xB8, 0xD8, 0xF6), QColor(0x5A, 0x8C, 0xC8))},
  };
  for (const Picture& picture : pictures)
    if (!SavePicture(theme, picture)) return false;
  return true;
}
