#include "app/ui/post_target.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>

#include "app/ui/window_message.h"

struct PostHandle::State {
  std::mutex mutex;
  QObject* window = nullptr;  // null once closed

  QObject* Window() {
    std::lock_guard<std::mutex> lock(mutex);
    return window;
  }
};

bool PostHandle::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) const {
  return Queue([msg, wParam, lParam](QObject* window) {
    CWindowMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
  });
}

bool PostHandle::Call(std::function<void()> call) const {
  return Queue([call = std::move(call)](QObject*) { call(); });
}

bool PostHandle::Queue(std::function<void(QObject*)> deliver) const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (!state_->window) return false;
  // The window is the context object, so Qt drops the call if the window is
  // deleted first; the check on arrival covers a window that closed but
  // still exists. Windows close on their own thread, where this runs too.
  QMetaObject::invokeMethod(
      state_->window,
      [state = state_, deliver = std::move(deliver)] {
        if (QObject* window = state->Window()) deliver(window);
      },
      Qt::QueuedConnection);
  return true;
}

bool PostHandle::IsOpen() const { return state_ && state_->Window() != nullptr; }

CPostGuard::CPostGuard(QObject* window) : handle_(std::make_shared<PostHandle::State>()) {
  handle_.state_->window = window;
}

CPostGuard::~CPostGuard() { Close(); }

void CPostGuard::Close() {
  std::lock_guard<std::mutex> lock(handle_.state_->mutex);
  handle_.state_->window = nullptr;
}
