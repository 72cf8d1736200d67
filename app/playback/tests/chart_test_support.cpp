/*
 * Gives the chart tests their message recorder, event pumping and pixel reads. A message posted to
 * a MessageSink is recorded once RunPosted, PumpUntil or another event loop delivers it.
 */
#include "app/playback/tests/chart_test_support.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

#include "app/ui/qt_convert.h"
#include "app/ui/window_message.h"

bool MessageSink::event(QEvent* e) {
  if (e->type() != CWindowMessageEvent::EventType()) return QObject::event(e);
  const auto* m = static_cast<CWindowMessageEvent*>(e);
  // The values are copied because Qt deletes a posted event after its delivery.
  messages.push_back(PostedMessage{m->msg(), m->wParam(), m->lParam()});
  return true;
}

void RunPosted() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  // A guard against a hang, not a measure of speed.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Tested before the first pump, so a condition that already holds returns true without running
  // events.
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

COLORREF PixelAt(const QImage& image, int x, int y) { return ToColorRef(image.pixelColor(x, y)); }

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}
