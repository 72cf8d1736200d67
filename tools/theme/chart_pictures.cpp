/*
 * Draws the chart pictures from one table whose entries pair a file name, size and starting colour
 * with a function that paints it. DrawChartPictures walks the table and hands each entry to
 * SavePicture, stopping at the first that cannot be written. BarPiece and Expander only build
 * painting functions; these run later, inside SavePicture, on an image already filled with the
 * entry's colour. Slider tracks, slider thumbs and selected tree rows share BarPiece and differ in
 * colours and starting fill.
 */
#include "chart_pictures.h"

#include <QPainter>

#include "shell_pictures.h"

namespace {

// Each Top and Bottom pair gives the two ends of the vertical gradient that BarPiece passes to
// FillGradient.
const QColor kTrackTop(0xE4, 0xE7, 0xEB);
const QColor kTrackBottom(0xC9, 0xCE, 0xD4);
const QColor kThumbTop(0x7F, 0xB2, 0xE5);
const QColor kThumbBottom(0x2F, 0x73, 0xB8);
const QColor kSelectTop(0xDC, 0xEB, 0xFA);
const QColor kSelectBottom(0xAF, 0xCD, 0xEE);
const QColor kSelectFrame(0x7D, 0xA2, 0xCE);

// One of the three pieces of a horizontal bar with rounded ends: the piece
// is cut from a bar three times as wide (0 left, 1 middle, 2 right).
Paint BarPiece(int piece, QColor top, QColor bottom, QColor frame) {
  // The colours are captured by value because the function runs after BarPiece has returned.
  return [=](QPainter& p, const QSize& s) {
    // The bar is shifted left by whole pictures and the image edge clips the rest. At 5 by 10,
    // piece 1 starts at -4.5 and is 14 wide, so both rounded ends fall outside. The half pixels
    // put the 1-wide frame on whole pixels: piece 2 ends at 4.5, the middle of the last column.
    const QRectF bar(-piece * s.width() + 0.5, 0.5, 3 * s.width() - 1, s.height() - 1);
    FillGradient(p, bar, top, bottom, s.height() / 2.0);
    p.setPen(QPen(frame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bar, s.height() / 2.0, s.height() / 2.0);
  };
}

// The expander of a tree header: a triangle pointing down when open.
Paint Expander(bool open) {
  // The points are fixed for a 10 by 10 picture, so the size is ignored.
  return [=](QPainter& p, const QSize&) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x45, 0x5A, 0x70));
    if (open) {
      p.drawPolygon(QPolygonF{{1, 3}, {9, 3}, {5, 8}});
    } else {
      p.drawPolygon(QPolygonF{{3, 1}, {3, 9}, {8, 5}});
    }
  };
}

}  // namespace

bool DrawChartPictures(const QDir& theme) {
  const QSize piece(5, 10);
  // The .png entries start transparent to keep their surroundings see-through; the .jpg and .bmp
  // ones start white.
  const QColor clear(Qt::transparent);
  const QColor white(Qt::white);
  const QColor track_frame(0xB4, 0xBA, 0xC2);
  const QColor thumb_frame(0x24, 0x5E, 0x9A);
  const Picture pictures[] = {
      {"slider/slider_bk_left.jpg", piece, white,
       BarPiece(0, kTrackTop, kTrackBottom, track_frame)},
      {"slider/slider_bk_mid.jpg", piece, white, BarPiece(1, kTrackTop, kTrackBottom, track_frame)},
      {"slider/slider_bk_right.jpg", piece, white,
       BarPiece(2, kTrackTop, kTrackBottom, track_frame)},
      {"slider/slider_thumb_left.png", piece, clear,
       BarPiece(0, kThumbTop, kThumbBottom, thumb_frame)},
      {"slider/slider_thumb_mid.png", piece, clear,
       BarPiece(1, kThumbTop, kThumbBottom, thumb_frame)},
      {"slider/slider_thumb_right.png", QSize(6, 10), clear,
       BarPiece(2, kThumbTop, kThumbBottom, thumb_frame)},
      // The cursor: stretched over the plot's height, so only a line.
      {"curve/time_scale_thumb.png", QSize(14, 64), clear,
       [](QPainter& p, const QSize& s) {
         // The line covers x 6 to 8 and the cap x 3 to 11, both centred on 7, the middle of the
         // 14-pixel width.
         p.fillRect(QRectF(6, 0, 2, s.height()), QColor(0xE0, 0x50, 0x20));
         p.fillRect(QRectF(3, 0, 8, 3), QColor(0xE0, 0x50, 0x20));
       }},
      {"curve/round_point.png", QSize(22, 22), clear,
       [](QPainter& p, const QSize&) {
         // Half the pen lies outside the circle, so it reaches from 2.25 to 19.75 and fits the
         // 22-pixel picture.
         p.setPen(QPen(QColor(0xA0, 0x20, 0x20), 1.5));
         p.setBrush(QColor(0xE8, 0x48, 0x3C));
         p.drawEllipse(QRectF(3, 3, 16, 16));
         p.setPen(Qt::NoPen);
         // Alpha 160 lets the red below show through the highlight, which is why it is drawn last.
         p.setBrush(QColor(255, 255, 255, 160));
         p.drawEllipse(QRectF(7, 6, 5, 5));
       }},
      {"tree/item_bk_left.bmp", piece, white, BarPiece(0, kSelectTop, kSelectBottom, kSelectFrame)},
      {"tree/item_bk_mid.bmp", piece, white, BarPiece(1, kSelectTop, kSelectBottom, kSelectFrame)},
      {"tree/item_bk_right.bmp", QSize(6, 10), white,
       BarPiece(2, kSelectTop, kSelectBottom, kSelectFrame)},
      {"tree/tree_sel.png", QSize(10, 10), clear, Expander(true)},
      {"tree/tree_normal.png", QSize(10, 10), clear, Expander(false)},
  };
  for (const Picture& picture : pictures) {
    // Pictures saved before a failure stay on disk.
    if (!SavePicture(theme, picture)) return false;
  }
  return true;
}
