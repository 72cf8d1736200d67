/*
 * Loads a skin picture into an optional QImage and draws it stretched. The optional keeps "nothing
 * loaded yet" apart from "loaded but empty": IsLoaded and DrawAt's result report that difference,
 * while the sizes and GetType give 0 for both.
 */
#include "app/ui/img_gdi_plus.h"

#include <QPainter>

#include "app/ui/qt_convert.h"

std::unique_ptr<CImgBase> CreateImage(int type) {
  if (type == 1) return std::make_unique<CImgGdiPlus>();
  return nullptr;
}

bool CImgGdiPlus::LoadFile(const QString& path) {
  image_.emplace(path);
  return true;
}

bool CImgGdiPlus::LoadMemory(const void* data, size_t size, int) {
  QImage image;
  if (data && size > 0) {
    image.loadFromData(static_cast<const uchar*>(data), static_cast<int>(size));
  }
  // Replaces the former picture even when the data is missing or does not decode.
  image_ = std::move(image);
  return true;
}

int CImgGdiPlus::GetWidth() const { return image_ ? image_->width() : 0; }

int CImgGdiPlus::GetHeight() const { return image_ ? image_->height() : 0; }

int CImgGdiPlus::GetType() const { return image_ && !image_->isNull() ? 1 : 0; }

void CImgGdiPlus::Draw(QPainter* painter, const RECT& rect) const {
  if (!painter || !image_ || image_->isNull()) return;
  painter->drawImage(ToQRect(rect), *image_);
}

bool CImgGdiPlus::DrawAt(QPainter* painter, int x, int y, int width, int height, int) const {
  if (!image_) return false;
  // Still true, as the result tells only whether an image object is held, not whether anything was
  // drawn.
  if (!painter || image_->isNull()) return true;
  // Each side is decided on its own, so -1 for one side alone does not keep the proportions.
  const int w = width == -1 ? image_->width() : width;
  const int h = height == -1 ? image_->height() : height;
  painter->drawImage(QRect(x, y, w, h), *image_);
  return true;
}
