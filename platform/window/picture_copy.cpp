/*
 * Copies a picture row by row, reusing the target's memory where it fits.
 */
#include "platform/window/picture_copy.h"

#include <algorithm>
#include <cstring>

namespace platform {

void CopyPicture(const QImage& from, QImage& into) {
  if (into.size() != from.size() || into.format() != from.format()) {
    into = QImage(from.size(), from.format());
  }
  if (into.isNull()) return;
  // Rows of a picture made over a foreign buffer may be longer; the shorter length stays inside
  // both.
  const size_t rowBytes = std::min<size_t>(from.bytesPerLine(), into.bytesPerLine());
  for (int y = 0; y < from.height(); ++y) {
    std::memcpy(into.scanLine(y), from.constScanLine(y), rowBytes);  // scanLine detaches a shared copy
  }
}

}  // namespace platform
