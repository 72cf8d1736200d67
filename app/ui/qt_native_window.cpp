#include "app/ui/qt_native_window.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "app/ui/qt_convert.h"
#include "app/ui/window_message.h"

namespace {

QEvent::Type PresentEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

}  // namespace

CQtNativeWindow::CQtNativeWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  UpdateRects();
}

CQtNativeWindow::~CQtNativeWindow() {
  // Posting threads check this under the lock, so no event is queued for a
  // window that is being destroyed; Qt drops the ones already queued.
  std::lock_guard<std::mutex> lock(mutex_);
  alive_ = false;
}

RECT CQtNativeWindow::windowRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window_rect_;
}

RECT CQtNativeWindow::clientRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_rect_;
}

RECT CQtNativeWindow::clientRectOnScreen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_on_screen_;
}

void CQtNativeWindow::post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (alive_) PostWindowMessage(this, msg, wParam, lParam);
}

void CQtNativeWindow::present(const QImage& picture) {
  // A deep copy, made on the caller's thread outside the lock: the caller may
  // draw into its picture (even one over its own buffer) as soon as this
  // returns.
  QImage copy = picture.copy();
  presentSwap(copy);
}

void CQtNativeWindow::presentSwap(QImage& picture) {
  // The caller gets the ready buffer: one never painted, or one the paint
  // gave up when it took a newer picture. The front buffer stays the paint's.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_) return;
  std::swap(ready_, picture);
  fresh_ = true;
  RequestRepaint();
}

void CQtNativeWindow::RequestRepaint() {
  // One repaint request covers any number of pictures presented before it runs.
  if (repaint_pending_) return;
  repaint_pending_ = true;
  QCoreApplication::postEvent(this, new QEvent(PresentEventType()));
}

intptr_t CQtNativeWindow::OnWindowMessage(uint32_t, uintptr_t, intptr_t) { return 0; }

const QImage& CQtNativeWindow::PictureToPaint() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fresh_) {
    std::swap(front_, ready_);
    fresh_ = false;
  }
  return front_;
}

bool CQtNativeWindow::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    auto* m = static_cast<CWindowMessageEvent*>(e);
    OnWindowMessage(m->msg(), m->wParam(), m->lParam());
    return true;
  }
  if (e->type() == PresentEventType()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      repaint_pending_ = false;
    }
    update();
    return true;
  }
  return QWidget::event(e);
}

bool CQtNativeWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == watched_top_ && e->type() == QEvent::Move) UpdateRects();
  return QWidget::eventFilter(watched, e);
}

void CQtNativeWindow::paintEvent(QPaintEvent*) {
  const QImage& picture = PictureToPaint();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture);
}

void CQtNativeWindow::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  UpdateRects();
}

void CQtNativeWindow::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  UpdateRects();
}

void CQtNativeWindow::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A child moves on the screen when its top-level window moves.
  QWidget* top = window();
  if (top != this && top != watched_top_) {
    if (watched_top_) watched_top_->removeEventFilter(this);
    watched_top_ = top;
    top->installEventFilter(this);
  }
  UpdateRects();
}

void CQtNativeWindow::UpdateRects() {
  const QRect client_on_screen(mapToGlobal(QPoint(0, 0)), size());
  const QRect outer = isWindow() ? frameGeometry() : client_on_screen;
  std::lock_guard<std::mutex> lock(mutex_);
  window_rect_ = ToRect(outer);
  client_rect_ = RECT{0, 0, width(), height()};
  client_on_screen_ = ToRect(client_on_screen);
}
