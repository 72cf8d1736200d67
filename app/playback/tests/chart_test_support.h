// What the chart tests share: a window that records the messages posted to
// it, letting posted events run, and pixel reads of a painted widget.
#pragma once

#include <QImage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/win_types.h"

struct PostedMessage {
  uint32_t msg;
  uintptr_t wParam;
  intptr_t lParam;
};

class MessageSink : public QObject {
 public:
  std::vector<PostedMessage> messages;

 protected:
  bool event(QEvent* e) override;
};

// Runs the posted events that are due.
void RunPosted();
// Lets posted events run until done() holds; false when it never does.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 60000);
// The pixel as a COLORREF.
COLORREF PixelAt(const QImage& image, int x, int y);
// A white RGB32 picture of the size.
QImage WhiteImage(int width, int height);
