/*
 * Implements a window that lives in memory only. Geometry, posted messages and the last picture
 * lie behind one mutex, which each method takes, so that threads can post and present while
 * another looks on. Messages are only collected, never handled.
 */
#include "platform/window/offscreen_window.h"

#include "platform/window/picture_copy.h"

OffscreenWindow::OffscreenWindow(int x, int y, int width, int height, int border)
    : x_(x), y_(y), width_(width), height_(height), border_(border) {}

void OffscreenWindow::setGeometry(int x, int y, int width, int height) {
  std::lock_guard lock(mutex_);
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

RECT OffscreenWindow::windowRect() const {
  std::lock_guard lock(mutex_);
  return RECT{x_ - border_, y_ - border_, x_ + width_ + border_, y_ + height_ + border_};
}

RECT OffscreenWindow::clientRect() const {
  std::lock_guard lock(mutex_);
  return RECT{0, 0, width_, height_};
}

RECT OffscreenWindow::clientRectOnScreen() const {
  std::lock_guard lock(mutex_);
  return RECT{x_, y_, x_ + width_, y_ + height_};
}

void OffscreenWindow::post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(mutex_);
  posted_.push_back(PostedMessage{msg, wParam, lParam});
}

void OffscreenWindow::present(const QImage& picture) {
  // A deep copy: the caller goes on drawing into its own picture.
  std::lock_guard lock(mutex_);
  // Copied under the lock, so lastPicture() cannot return a half-written picture.
  platform::CopyPicture(picture, last_picture_);
  ++present_count_;
}

void OffscreenWindow::presentSwap(QImage& picture) {
  std::lock_guard lock(mutex_);
  // Only the image handles change places; no pixels are copied.
  std::swap(last_picture_, picture);
  ++present_count_;
}

std::vector<OffscreenWindow::PostedMessage> OffscreenWindow::postedMessages() const {
  std::lock_guard lock(mutex_);
  return posted_;
}

QImage OffscreenWindow::lastPicture() const {
  std::lock_guard lock(mutex_);
  // The returned image shares its pixels with the window. A later present() detaches before
  // writing, so the caller's image keeps its content.
  return last_picture_;
}

int OffscreenWindow::presentCount() const {
  std::lock_guard lock(mutex_);
  return present_count_;
}
