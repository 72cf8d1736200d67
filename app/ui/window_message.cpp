/*
 * Registers one Qt event type on first use and queues each message as a heap event that Qt deletes
 * after delivery.
 */
#include "app/ui/window_message.h"

#include <QCoreApplication>

QEvent::Type CWindowMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostWindowMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (!target) return;
  QCoreApplication::postEvent(target, new CWindowMessageEvent(msg, wParam, lParam));
}
