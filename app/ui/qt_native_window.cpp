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

RECT CQtNativeWindow::GetWindowRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return window_rect_;
}

RECT CQtNativeWindow::GetClientRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_rect_;
}

bool CQtNativeWindow::post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_) return false;
  PostWindowMessage(this, msg, wParam, lParam);
  return true;
}

void CQtNativeWindow::present(std::shared_ptr<const NativePicture> picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!alive_) return;
  picture_ = std::move(picture);
  // One repaint request covers any number of pictures presented before it runs.
  if (repaint_pending_) return;
  repaint_pending_ = true;
  QCoreApplication::postEvent(this, new QEvent(PresentEventType()));
}

intptr_t CQtNativeWindow::OnWindowMessage(uint32_t, uintptr_t, intptr_t) { return 0; }

std::shared_ptr<const NativePicture> CQtNativeWindow::PresentedPicture() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return picture_;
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
  const auto picture = PresentedPicture();
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  if (picture->pixels.size() < static_cast<size_t>(picture->width) * picture->height) return;
  const QImage image(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width,
                     picture->height, picture->width * 4, QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(rect(), image);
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
  const QRect screen = isWindow() ? frameGeometry() : QRect(mapToGlobal(QPoint(0, 0)), size());
  std::lock_guard<std::mutex> lock(mutex_);
  window_rect_ = ToRect(screen);
  client_rect_ = RECT{0, 0, width(), height()};
}
