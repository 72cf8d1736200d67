// Seek bar painted from three pictures (background, fill, thumb) over an
// integer range. Releasing the mouse button after a click or drag posts
// UM_PROGRESS_SEEK; resting the mouse 2 seconds posts UM_PROGRESS_HOVER. Both
// go to the notify widget with the bar's control id and the position. A drag
// cut short (a new range, a modal box over the window, the bar hidden, a
// release that went elsewhere) posts nothing.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "app/ui/window_message.h"

constexpr uint32_t UM_PROGRESS_SEEK = WM_USER + 8001;
constexpr uint32_t UM_PROGRESS_HOVER = WM_USER + 8004;

class CStaticProgress : public QWidget {
 public:
  static constexpr int kHoverDelayMs = 2000;

  explicit CStaticProgress(QWidget* parent = nullptr, int control_id = 0);

  // > 0: [0, length]; < 0: [length, 0]; 0: [1, 100]. The position stays.
  // Ends a drag, also for an equal length: what the user held was a place
  // in what the bar showed before.
  void SetRange(int length);
  // False, changing nothing, outside the range or while a drag on the bar
  // lasts: from press to release the bar keeps the user's position.
  bool SetPos(int position);
  int GetPos() const { return position_; }
  int GetMin() const { return minimum_; }
  int GetMax() const { return maximum_; }
  void SetNotifyWnd(QObject* window) { notify_ = window; }
  void UseHandCursor() { setCursor(Qt::PointingHandCursor); }
  // Nothing unless both are given; a file that fails to load leaves that
  // picture empty.
  void SetBitmaps(const QString& background, const QString& fill);
  // Replaces the thumb only when the file loads.
  void SetThumbBitmap(const QString& thumb);

  // The position under client x.
  int PositionFromX(int x) const;
  // Left edge of the thumb as the next paint places it.
  int ThumbLeft() const;
  bool IsHoverPending() const { return hover_timer_.isActive(); }

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void leaveEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool Store(int position);
  double FillRatio() const;
  void StartHoverWait(int x);
  void StopHoverWait();
  void OnHoverTimeout();

  int control_id_;
  int minimum_ = 1;
  int maximum_ = 100;
  int position_ = 0;
  QImage background_;
  QImage fill_;
  QImage thumb_;
  bool dragging_ = false;
  QObject* notify_ = nullptr;
  QTimer hover_timer_;
  int hover_x_ = 0;
};
