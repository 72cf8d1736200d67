// A window without a screen: keeps what was posted to it and the last picture
// presented, so that tests can look at them.
#pragma once

#include <QImage>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/window/native_window.h"

class OffscreenWindow final : public NativeWindow {
 public:
  struct PostedMessage {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
  };

  // Client area of width x height with its top-left corner at (x, y) on the
  // screen, framed by a border of the given thickness.
  OffscreenWindow(int x, int y, int width, int height, int border = 1);

  void setGeometry(int x, int y, int width, int height);

  RECT windowRect() const override;
  RECT clientRect() const override;
  RECT clientRectOnScreen() const override;
  void post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void present(const QImage& picture) override;
  void presentSwap(QImage& picture) override;

  std::vector<PostedMessage> postedMessages() const;
  QImage lastPicture() const;
  int presentCount() const;

 private:
  mutable std::mutex mutex_;
  int x_;
  int y_;
  int width_;
  int height_;
  const int border_;
  std::vector<PostedMessage> posted_;
  QImage last_picture_;
  int present_count_ = 0;
};
