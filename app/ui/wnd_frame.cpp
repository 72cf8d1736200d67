/*
 * Keeps a native window inset inside a grey widget, so the grey shows only around its edges.
 */
#include "app/ui/wnd_frame.h"

#include <QPainter>

#include "app/ui/qt_convert.h"
#include "app/ui/qt_native_window.h"

namespace {
constexpr COLORREF kFrameColor = MakeColorRef(242, 242, 242);
}

CWndFrame::CWndFrame(QWidget* parent) : QWidget(parent), inner_(new CQtNativeWindow(this)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  inner_->setGeometry(0, 0, 0, 0);
  inner_->show();
}

void CWndFrame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (width() <= 0 || height() <= 0) return;
  // A frame 100 wide gives an inner width of 96: 1 + 96 + 3.
  inner_->setGeometry(1, 1, width() - 4, height() - 4);
}

void CWndFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(kFrameColor));
}
