#include "app/ui/static_progress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CStaticProgress::CStaticProgress(QWidget* parent, int control_id)
    : QWidget(parent), control_id_(control_id) {
  setMouseTracking(true);
  hover_timer_.setSingleShot(true);
  hover_timer_.setInterval(kHoverDelayMs);
  connect(&hover_timer_, &QTimer::timeout, this, [this] { OnHoverTimeout(); });
}

void CStaticProgress::SetRange(int length) {
  // Ended without a seek: the release would send the new range to a place
  // picked in the old one.
  dragging_ = false;
  if (length > 0) {
    minimum_ = 0;
    maximum_ = length;
  } else if (length < 0) {
    minimum_ = length;
    maximum_ = 0;
  } else {
    minimum_ = 1;
    maximum_ = 100;
  }
  update();
}

bool CStaticProgress::SetPos(int position) {
  // The owner's timer follows playback; it must neither move the bar under
  // the held button nor change what the release seeks.
  if (dragging_) return false;
  return Store(position);
}

bool CStaticProgress::Store(int position) {
  if (position < minimum_ || position > maximum_) return false;
  position_ = position;
  update();
  return true;
}

void CStaticProgress::SetBitmaps(const QString& background, const QString& fill) {
  if (background.isEmpty() || fill.isEmpty()) return;
  background_ = QImage(background);
  fill_ = QImage(fill);
  update();
}

void CStaticProgress::SetThumbBitmap(const QString& thumb) {
  if (thumb.isEmpty()) return;
  QImage image(thumb);
  if (image.isNull()) return;
  thumb_ = std::move(image);
  update();
}

int CStaticProgress::PositionFromX(int x) const {
  const int w = width();
  if (w < 1) return 0;
  const double along = std::min(x, w);
  const int p = static_cast<int>(along / w * (maximum_ - minimum_) + minimum_);
  return std::clamp(p, minimum_, maximum_);
}

double CStaticProgress::FillRatio() const {
  // Before the first SetPos the position lies outside the range; the fill
  // then stays empty rather than running backwards.
  if (maximum_ <= minimum_) return 0;
  const double ratio = static_cast<double>(position_ - minimum_) / (maximum_ - minimum_);
  return std::clamp(ratio, 0.0, 1.0);
}

int CStaticProgress::ThumbLeft() const {
  const int centre = static_cast<int>(width() * FillRatio());
  const int half = thumb_.width() / 2;
  int left = std::max(centre - half, 0);
  if (centre + half > width()) left = width() - thumb_.width();
  return std::max(left, 0);
}

bool CStaticProgress::event(QEvent* e) {
  // A modal box over the window takes the mouse: Qt forgets the pressed
  // widget and drops the release. The drag ends here, seeking nowhere, so
  // that the bar follows SetPos again.
  if (e->type() == QEvent::WindowBlocked) dragging_ = false;
  return QWidget::event(e);
}

void CStaticProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double ratio = FillRatio();
  if (!background_.isNull()) painter.drawImage(rect(), background_);
  const int fill_w = static_cast<int>(width() * ratio);
  const int source_w = static_cast<int>(fill_.width() * ratio);
  if (!fill_.isNull() && fill_w > 0 && source_w > 0) {
    painter.drawImage(QRect(0, 0, fill_w, height()), fill_, QRect(0, 0, source_w, fill_.height()));
  }
  if (thumb_.isNull()) return;
  const int top = thumb_.height() < height() ? (height() - thumb_.height()) / 2 : 0;
  const int thumb_h = std::min(thumb_.height(), height());
  painter.drawImage(QRect(ThumbLeft(), top, thumb_.width(), thumb_h), thumb_,
                    QRect(0, 0, thumb_.width(), thumb_h));
}

void CStaticProgress::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  StopHoverWait();
  Store(PositionFromX(e->position().toPoint().x()));
  dragging_ = true;
}

void CStaticProgress::mouseMoveEvent(QMouseEvent* e) {
  const int x = e->position().toPoint().x();
  // The button is up though no release came here (it went to another window
  // or client): the drag ends, seeking nowhere.
  if (!(e->buttons() & Qt::LeftButton)) dragging_ = false;
  if (dragging_) {
    Store(PositionFromX(x));
  } else if (e->buttons() == Qt::NoButton) {
    // A button still held after its drag ended neither drags nor hovers.
    StartHoverWait(x);
  }
  // Taken here: a move passed on to the parent would end the wait again.
  e->accept();
}

void CStaticProgress::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  if (!dragging_) return;  // cut short: nothing to seek
  dragging_ = false;
  PostWindowMessage(notify_, UM_PROGRESS_SEEK, static_cast<uintptr_t>(control_id_), position_);
}

void CStaticProgress::hideEvent(QHideEvent* e) {
  // A hidden bar gets no release: the drag ends here, seeking nowhere, so
  // that the bar follows SetPos again.
  dragging_ = false;
  QWidget::hideEvent(e);
}

void CStaticProgress::leaveEvent(QEvent* e) {
  // Dragging goes on outside the bar while the button is held (Qt keeps
  // sending the moves here); only the hover wait ends.
  StopHoverWait();
  QWidget::leaveEvent(e);
}

void CStaticProgress::StartHoverWait(int x) {
  hover_x_ = x;
  hover_timer_.start();
  // Watches the whole application for input that ends the wait; the events
  // still go on to their targets.
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
}

void CStaticProgress::StopHoverWait() {
  hover_timer_.stop();
  qApp->removeEventFilter(this);
}

void CStaticProgress::OnHoverTimeout() {
  qApp->removeEventFilter(this);
  PostWindowMessage(notify_, UM_PROGRESS_HOVER, static_cast<uintptr_t>(control_id_),
                    PositionFromX(hover_x_));
}

bool CStaticProgress::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      StopHoverWait();
      break;
    case QEvent::MouseMove:
      // Any move ends the wait; a move over the bar then starts a new one in
      // mouseMoveEvent.
      if (watched != this) StopHoverWait();
      break;
    default:
      break;
  }
  return false;
}
