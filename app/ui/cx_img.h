// One decoded picture for drawing stretched (backgrounds, photos). Holds at
// most one picture; loading again frees the previous one.
#pragma once

#include <QImage>
#include <QString>
#include <memory>

#include "platform/core/win_types.h"

class QPainter;

class CCxImg {
 public:
  CCxImg() = default;
  virtual ~CCxImg() { Free(); }

  // False, holding nothing, for an empty path, a missing file or a picture
  // that does not decode (JPEG, PNG, BMP, GIF; format taken from the content).
  bool Load(const QString& path);
  // 1 when drawn stretched into rect, 0 without a picture.
  int Draw(QPainter* painter, const RECT& rect) const;
  void Free() { picture_.reset(); }
  bool IsValid() const { return picture_ != nullptr; }

 private:
  std::unique_ptr<QImage> picture_;
};
