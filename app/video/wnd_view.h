// The drawing surface of a video cell: the engine draws one channel into it.
// While nothing plays it shows the program's background picture. A drag
// with the left button selects a rectangle for the digital zoom; the
// selection is drawn onto the pictures from the engine's display callback.
#pragma once

#include <mutex>

#include "app/ui/qt_native_window.h"
#include "display/paint_context.h"

class CWndVideo;

class CWndView : public CQtNativeWindow {
 public:
  // Below this many pixels in either direction a drag selects nothing.
  static constexpr int kMinDrag = 5;

  explicit CWndView(CWndVideo* cell);

  // On the channel's drawing thread: the selection scaled to the picture,
  // mirrored when the channel is.
  void DrawZoomSelection(HDC dc, int pictureWidth, int pictureHeight, bool mirrored);
  // Off while the channel is zoomed or nothing plays.
  void AllowZoomSelection(bool allowed);
  bool IsZoomSelectionAllowed() const;
  bool HasSelection() const;
  // Back to the background picture.
  void Reset();

  // rect scaled from a client of clientWidth x clientHeight to a picture of
  // pictureWidth x pictureHeight (truncated); unscaled for an empty client.
  static RECT ScaleToPicture(const RECT& rect, int clientWidth, int clientHeight, int pictureWidth,
                             int pictureHeight);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  void ApplySelection();

  CWndVideo* cell_;
  bool dragging_ = false;
  QPoint start_;
  // Read by the display callback on the drawing thread.
  mutable std::mutex lock_;
  RECT selection_{};
  RECT drag_client_{};
  bool selection_valid_ = false;
  bool zoom_allowed_ = true;
};
