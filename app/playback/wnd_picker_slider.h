// A scroll bar of the program's own: an integer range and position and a
// thumb whose length is a fraction of the track, horizontal or vertical,
// drawn in flat colours. A click or a wheel step posts UM_SLIDER_STEP, each
// move while the thumb is dragged UM_SLIDER_DRAG, to the notify window with
// the slider's control id and the new position.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "platform/core/win_types.h"
#include "platform/window/native_window.h"  // WM_USER

constexpr uint32_t UM_SLIDER_STEP = WM_USER + 2012;
constexpr uint32_t UM_SLIDER_DRAG = WM_USER + 2013;

class QPainter;

class CWndPickerSlider : public QWidget {
 public:
  explicit CWndPickerSlider(QWidget* parent = nullptr, int control_id = 0);

  void SetNotifyWnd(QObject* window);
  // n > 0: range 0..n, the position stays; n <= 0 is ignored.
  void SetRange(int n);
  // Clamped into the range.
  void SetPos(int p);
  int GetPos() const { return position_; }
  int GetMax() const { return maximum_; }
  int GetMin() const { return minimum_; }
  // Kept within 0.01..0.99.
  void SetThumbFraction(double f);
  double GetThumbFraction() const { return thumb_fraction_; }
  void SetVertical(bool vertical);
  bool IsVertical() const { return vertical_; }
  int ControlId() const { return control_id_; }

  // The position under a client point.
  int PositionFromPoint(QPoint point) const;
  // (width, height) of the thumb for the current client size.
  QSize ThumbSize() const;
  // Where the next paint puts the thumb.
  RECT ThumbRect() const;

  // Non-zero: the pointing hand while the mouse is over or drags the thumb.
  int cursor_id = 0;

 protected:
  virtual void DrawBackground(QPainter* painter, int l, int t, int r, int b, bool vertical);
  virtual void DrawThumb(QPainter* painter, const RECT& thumb, bool vertical);

  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  double PositionRatio() const;
  void Notify(uint32_t msg) const;

  int control_id_;
  bool vertical_ = false;
  int maximum_ = 100;
  int minimum_ = 0;
  int position_ = 0;
  bool dragging_ = false;
  double thumb_fraction_ = 1.0;
  QPointer<QObject> notify_;
};
