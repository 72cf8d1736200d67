#include "app/ui/cx_img.h"

#include <QFileInfo>
#include <QPainter>

#include "app/ui/qt_convert.h"

bool CCxImg::Load(const QString& path) {
  Free();
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  // No format hint: the reader looks at the content, not the file name.
  auto picture = std::make_unique<QImage>();
  if (!picture->load(path, nullptr) || picture->isNull()) return false;
  picture_ = std::move(picture);
  return true;
}

int CCxImg::Draw(QPainter* painter, const RECT& rect) const {
  if (!picture_ || !painter) return 0;
  painter->drawImage(ToQRect(rect), *picture_);
  return 1;
}
