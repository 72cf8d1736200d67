// Pictures of the skin: a small interface with one implementation over
// QImage, picked by a type number.
#pragma once

#include <QString>
#include <cstddef>
#include <memory>

#include "platform/core/win_types.h"

class QPainter;

class CImgBase {
 public:
  virtual ~CImgBase() = default;

  // True when an image object is held afterwards, even an empty one.
  virtual bool LoadFile(const QString& path) = 0;
  virtual bool LoadMemory(const void* data, size_t size, int unused) = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // 0 unknown or no image, 1 bitmap, 2 metafile.
  virtual int GetType() const = 0;
  // The whole picture stretched into rect.
  virtual void Draw(QPainter* painter, const RECT& rect) const = 0;
  // Stretched into (x, y, width, height); -1 keeps the picture's own width or
  // height. False without an image.
  virtual bool DrawAt(QPainter* painter, int x, int y, int width, int height, int unused) const = 0;
  virtual bool IsLoaded() const = 0;
};

// Type 1 gives the QImage implementation; any other type gives null.
std::unique_ptr<CImgBase> CreateImage(int type);
