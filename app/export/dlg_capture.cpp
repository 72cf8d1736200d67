/*
 * Shows a picture in a frameless popup that hides itself when its timer runs out, when it is
 * clicked or when it loses activation. The window is only hidden, so one instance can be shown
 * again with another picture and index. A left click posts UM_CAPTURE_CLICK with index_ to
 * notify_, a plain pointer the popup does not own: its target must outlive the popup or be
 * replaced through SetNotifyWnd.
 */
#include "app/export/dlg_capture.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/export/export_messages.h"
#include "app/ui/qt_convert.h"
#include "app/ui/window_helpers.h"
#include "app/ui/window_message.h"

namespace {

constexpr int kClickId = 1030;

void RoundRect(QPainter& painter, const QRect& rect, const QColor& pen, const QBrush& brush) {
  painter.setPen(pen);
  painter.setBrush(brush);
  // Qt draws a one-pixel outline one pixel beyond the right and bottom of the rectangle, so both
  // are pulled in.
  painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 1.5, 1.5);
}

}  // namespace

CDlgCapture::CDlgCapture(QObject* notify)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), notify_(notify) {
  setGeometry(0, 0, 80, 60);
  timer_.setSingleShot(true);
  timer_.setInterval(kTimerMs);
  connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void CDlgCapture::showEvent(QShowEvent* e) {
  // Starting a running timer restarts it, so each show gets the full time.
  timer_.start();
  QWidget::showEvent(e);
}

void CDlgCapture::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  SetRoundWindowRegion(this, 4, 4);
}

void CDlgCapture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect client = rect();
  const QColor grey = ToQColor(0xB4B4B4);
  RoundRect(painter, client, grey, grey);
  RoundRect(painter, client.adjusted(1, 1, -1, -1), grey, Qt::NoBrush);
  RoundRect(painter, client.adjusted(2, 2, -2, -2), Qt::white, Qt::NoBrush);
  const QColor dark = ToQColor(0x282828);
  RoundRect(painter, client.adjusted(7, 7, -7, -7), dark, dark);
  // In a window of 80 by 60 the picture gets 60 by 40, with 3 pixels of the dark panel left around
  // it.
  const QRect inner = client.adjusted(10, 10, -10, -10);
  picture_.Draw(&painter,
                RECT{inner.x(), inner.y(), inner.x() + inner.width(), inner.y() + inner.height()});
}

void CDlgCapture::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  PostWindowMessage(notify_, UM_CAPTURE_CLICK, kClickId, index_);
  hide();
}

void CDlgCapture::changeEvent(QEvent* e) {
  // Gaining activation raises the same event, hence the isActiveWindow test.
  if (e->type() == QEvent::ActivationChange && !isActiveWindow()) hide();
  QWidget::changeEvent(e);
}
