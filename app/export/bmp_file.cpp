/*
 * Captures part of a widget and writes it as an uncompressed 24-bit bitmap. SaveWindowAsBmp hands
 * the client area to CaptureRectToBmp, which turns Qt's top-down RGB rows into the bottom-up
 * blue-green-red buffer that WriteBmpFile stores unchanged behind the headers.
 */
#include "app/export/bmp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "app/ui/qt_convert.h"

namespace {

constexpr uint32_t kHeadersBytes = 54;

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // The lowest byte goes first, as the format requires: 0x4D42 in two bytes becomes 42 4D, the
  // letters "BM".
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool WriteBmpFile(int width, int height, const std::string& path, const uint8_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return false;
  const uint64_t size = static_cast<uint64_t>(width) * height * 3;
  // The header holds the file size in 32 bits, headers included, so anything larger is refused
  // before the file is opened.
  if (size > UINT32_MAX - kHeadersBytes) return false;
  std::vector<uint8_t> head;
  Put(head, 0x4D42, 2);
  Put(head, static_cast<uint32_t>(size) + kHeadersBytes, 4);
  Put(head, 0, 4);
  Put(head, kHeadersBytes, 4);
  Put(head, 40, 4);
  Put(head, static_cast<uint32_t>(width), 4);
  Put(head, static_cast<uint32_t>(height), 4);
  Put(head, 1, 2);
  Put(head, 24, 2);
  // The fields above fill 30 bytes; the other 24 are zero, which among other things means no
  // compression.
  head.resize(kHeadersBytes, 0);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  for (uint64_t done = 0; written && done < size;) {
    // write may take only part of the data, so the loop goes on from done until all is written or
    // a call yields nothing.
    const ssize_t n = write(fd, pixels + done, size - done);
    written = n > 0;
    done += written ? static_cast<uint64_t>(n) : 0;
  }
  // close is evaluated first so that the descriptor is released even after a failed write.
  return close(fd) == 0 && written;
}

bool CaptureRectToBmp(QWidget* window, const RECT& rect, const std::string& path) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!window || width <= 0 || height <= 0) return false;
  const QImage picture =
      window->grab(ToQRect(rect)).toImage().convertToFormat(QImage::Format_RGB888);
  // A smaller picture would make the loop below read past its rows.
  if (picture.width() < width || picture.height() < height) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = picture.constScanLine(height - 1 - y);
    uint8_t* target = pixels.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      target[3 * x] = source[3 * x + 2];
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x];
    }
  }
  return WriteBmpFile(width, height, path, pixels.data());
}

bool SaveWindowAsBmp(QWidget* window, const std::string& path) {
  if (!window) return false;
  // A width of 1022 becomes 1020, whose rows take 3060 bytes, a multiple of 4.
  return CaptureRectToBmp(window, RECT{0, 0, window->width() / 4 * 4, window->height()}, path);
}
