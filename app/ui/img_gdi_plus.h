// The skin picture over QImage. A file that is missing or does not decode
// still gives an image object, of size 0, that draws nothing.
#pragma once

#include <QImage>
#include <optional>

#include "app/ui/img_base.h"

class CImgGdiPlus : public CImgBase {
 public:
  bool LoadFile(const QString& path) override;
  bool LoadMemory(const void* data, size_t size, int unused) override;
  int GetWidth() const override;
  int GetHeight() const override;
  int GetType() const override;
  void Draw(QPainter* painter, const RECT& rect) const override;
  bool DrawAt(QPainter* painter, int x, int y, int width, int height, int unused) const override;
  bool IsLoaded() const override { return image_.has_value(); }

 private:
  std::optional<QImage> image_;
};
