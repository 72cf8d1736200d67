// The device context handed to OSD drawing and to the display callback: a
// painter on the picture, drawing in picture coordinates.
#pragma once

#include <QImage>
#include <QPainter>
#include <utility>

class PaintContext {
 public:
  // picture usually wraps memory owned elsewhere; drawing lands there.
  explicit PaintContext(QImage picture) : picture_(std::move(picture)), painter_(&picture_) {}
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  QPainter& painter() { return painter_; }
  QImage& picture() { return picture_; }

 private:
  QImage picture_;
  QPainter painter_;
};

using HDC = PaintContext*;
