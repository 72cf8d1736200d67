// Window messages between the program's widgets: a posted message travels as a
// Qt event to the target widget, which reads it in its event handler.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

class CWindowMessageEvent : public QEvent {
 public:
  CWindowMessageEvent(uint32_t msg, uintptr_t wParam, intptr_t lParam)
      : QEvent(EventType()), msg_(msg), wParam_(wParam), lParam_(lParam) {}

  static QEvent::Type EventType();

  uint32_t msg() const { return msg_; }
  uintptr_t wParam() const { return wParam_; }
  intptr_t lParam() const { return lParam_; }

 private:
  uint32_t msg_;
  uintptr_t wParam_;
  intptr_t lParam_;
};

// Queues the message for the target's thread; nothing for a null target.
// Safe from any thread as long as the target outlives the call.
void PostWindowMessage(QObject* target, uint32_t msg, uintptr_t wParam, intptr_t lParam);
