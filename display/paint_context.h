// The device context handed to OSD drawing and to the display callback: a
// painter on the picture, drawing in picture coordinates.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <optional>
#include <utility>

class PaintContext {
 public:
  // picture usually wraps memory owned elsewhere; drawing lands there. The
  // painter, when begun, is clipped to clip (when given) and maps through
  // transform.
  explicit PaintContext(QImage picture, std::optional<QRect> clip = std::nullopt,
                        const QTransform& transform = QTransform())
      : picture_(std::move(picture)), clip_(clip), transform_(transform) {}
  PaintContext(const PaintContext&) = delete;
  PaintContext& operator=(const PaintContext&) = delete;

  // Begun at the first call: setting up a painter costs more than most
  // pictures' drawing, and most contexts are never drawn on.
  QPainter& painter() {
    if (!painter_) {
      painter_.emplace(&picture_);
      if (clip_) painter_->setClipRect(*clip_);
      painter_->setTransform(transform_);
    }
    return *painter_;
  }
  QImage& picture() { return picture_; }

 private:
  QImage picture_;
  std::optional<QRect> clip_;
  QTransform transform_;
  // After picture_, so that it ends before the picture goes.
  std::optional<QPainter> painter_;
};

using HDC = PaintContext*;
