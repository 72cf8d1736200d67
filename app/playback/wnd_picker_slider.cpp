/*
 * Converts between an integer position and a place on the track, both ways: PositionFromPoint
 * turns the mouse into a position, ThumbRect turns the position into the thumb to paint. Mouse and
 * wheel input first calls SetPos and then Notify, so the message carries the clamped value. SetPos
 * alone posts nothing, which lets an owner move the thumb without getting a message back.
 */
#include "app/playback/wnd_picker_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "app/ui/draw_utils.h"
#include "app/ui/window_message.h"

CWndPickerSlider::CWndPickerSlider(QWidget* parent, int control_id)
    : QWidget(parent), control_id_(control_id) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

void CWndPickerSlider::SetNotifyWnd(QObject* window) { notify_ = window; }

// The position may lie above a smaller new maximum until the next SetPos. ThumbRect then holds the
// thumb at the track's end.
void CWndPickerSlider::SetRange(int n) {
  if (n <= 0) return;
  minimum_ = 0;
  maximum_ = n;
  update();
}

void CWndPickerSlider::SetPos(int p) {
  if (p == position_) return;
  position_ = std::clamp(p, minimum_, maximum_);
  update();
}

void CWndPickerSlider::SetThumbFraction(double f) {
  if (f > 0.99) f = 0.99;
  if (f <= 0.00001) f = 0.01;
  if (f == thumb_fraction_) return;
  thumb_fraction_ = f;
  update();
}

void CWndPickerSlider::SetVertical(bool vertical) {
  if (vertical == vertical_) return;
  vertical_ = vertical;
  update();
}

// A minimum length keeps the thumb easy to see in long lists. On a vertical track of 352, a
// fraction of 0.25 gives 88 - 2 = 86, while 0.1 would give 33 and is raised to 50.
QSize CWndPickerSlider::ThumbSize() const {
  if (vertical_) {
    return QSize(width(), std::max(static_cast<int>(height() * thumb_fraction_ - 2), 50));
  }
  return QSize(std::max(static_cast<int>(width() * thumb_fraction_ - 2), 20), height());
}

int CWndPickerSlider::PositionFromPoint(QPoint point) const {
  const int extent = vertical_ ? height() : width();
  const int along = vertical_ ? point.y() : point.x();
  const int thumb = vertical_ ? ThumbSize().height() : ThumbSize().width();
  if (extent < 1) return 0;
  // The last half thumb of the track counts as the maximum, which rounding down would otherwise
  // give only at the very end. With a track of 352, a thumb of 86 and a range of 0 to 40, a point
  // at 88 gives 10, and from 309 on the result is 40.
  if (along > extent || along + thumb / 2 >= extent) return maximum_;
  const double p = static_cast<double>(along) / extent * (maximum_ - minimum_) + minimum_;
  return std::clamp(static_cast<int>(p), minimum_, maximum_);
}

double CWndPickerSlider::PositionRatio() const {
  // SetRange keeps the range non-empty; the guard keeps a zero width out.
  if (maximum_ <= minimum_) return 0;
  return static_cast<double>(position_ - minimum_) / (maximum_ - minimum_);
}

// The position marks the thumb's top when vertical but its centre when horizontal. On a vertical
// track of 352 with a thumb of 86, position 10 of 40 puts the top at 88; position 36 would put it
// at 316, past the end, so it is moved back to 266.
RECT CWndPickerSlider::ThumbRect() const {
  const QSize thumb = ThumbSize();
  const int w = width(), h = height();
  const double ratio = PositionRatio();
  if (vertical_) {
    int top = static_cast<int>(h * ratio);
    if (top + thumb.height() > h) top = h - thumb.height();
    return RECT{0, top, w, top + thumb.height()};
  }
  const int centre = static_cast<int>(w * ratio);
  int left = centre - thumb.width() / 2;
  int right = centre + thumb.width() / 2;
  if (left < 0) {
    left = 0;
    right = thumb.width();
  } else if (right > w) {
    left = w - thumb.width();
    right = w;
  }
  const int top = thumb.height() < h ? (h - thumb.height()) / 2 : 0;
  return RECT{left, top, right, top + thumb.height()};
}

void CWndPickerSlider::DrawBackground(QPainter* painter, int l, int t, int r, int b, bool) {
  if (maximum_ >= minimum_) FillSolidRect(0xF2F2F2, painter, RECT{l, t, r, b});
}

void CWndPickerSlider::DrawThumb(QPainter* painter, const RECT& thumb, bool vertical) {
  const int corner = vertical ? 6 : 8;
  FillRoundRect(0xE9DAC3, painter, thumb.left, thumb.top, thumb.right, thumb.bottom, corner,
                corner);
  FrameRoundRect(0xDACAB0, painter, thumb.left, thumb.top, thumb.right, thumb.bottom, corner,
                 corner);
}

void CWndPickerSlider::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0) return;
  QPainter painter(this);
  DrawBackground(&painter, 0, 0, width(), height(), vertical_);
  DrawThumb(&painter, ThumbRect(), vertical_);
}

void CWndPickerSlider::Notify(uint32_t msg) const {
  PostWindowMessage(notify_.data(), msg, static_cast<uintptr_t>(control_id_), position_);
}

// A press anywhere on the track moves the thumb there and starts a drag; it need not hit the
// thumb.
void CWndPickerSlider::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
  setFocus(Qt::MouseFocusReason);
  if (cursor_id) setCursor(Qt::PointingHandCursor);
  dragging_ = true;
  SetPos(PositionFromPoint(e->position().toPoint()));
  Notify(UM_SLIDER_STEP);
}

void CWndPickerSlider::mouseMoveEvent(QMouseEvent* e) {
  if (cursor_id) setCursor(Qt::PointingHandCursor);
  if (!dragging_) return;
  SetPos(PositionFromPoint(e->position().toPoint()));
  Notify(UM_SLIDER_DRAG);
}

void CWndPickerSlider::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
  dragging_ = false;
  if (cursor_id) setCursor(Qt::ArrowCursor);
}

void CWndPickerSlider::wheelEvent(QWheelEvent* e) {
  const int delta = e->angleDelta().y();
  if (delta != 0) {
    const double step = maximum_ * 0.02 + 1;
    // A step outside the range is dropped, not clamped. With a maximum of 40 the step is 1.8, so
    // from 10 the wheel leads to 11 or, the other way, to 8, as the fraction is cut off.
    const int p = static_cast<int>(delta > 0 ? position_ - step : position_ + step);
    if (p >= minimum_ && p <= maximum_) {
      SetPos(p);
      Notify(UM_SLIDER_STEP);
    }
  }
  // As with the default processing, the parent sees the wheel too.
  e->ignore();
}
