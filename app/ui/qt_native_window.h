// A QWidget that the engine and the display library can address as a window:
// messages posted from any thread arrive as events on the GUI thread, and the
// newest presented picture is painted over the client area.
//
// Pictures travel through three buffers, each owned by one side at a time,
// and every change of owner happens under the window's lock: the drawing
// thread draws into its own (back) buffer, presentSwap trades it for the
// ready one, and the paint takes the ready one as the front one it paints.
// The buffer handed back to a drawing thread is never the one being painted,
// so neither side waits for the other beyond the trade itself.
#pragma once

#include <QImage>
#include <QWidget>
#include <mutex>

#include "platform/window/native_window.h"

class CQtNativeWindow : public QWidget, public NativeWindow {
 public:
  explicit CQtNativeWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~CQtNativeWindow() override;

  RECT windowRect() const override;
  RECT clientRect() const override;
  RECT clientRectOnScreen() const override;
  void post(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void present(const QImage& picture) override;
  void presentSwap(QImage& picture) override;

  // A sent message: handled at once on the calling (GUI) thread.
  intptr_t SendWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return OnWindowMessage(msg, wParam, lParam);
  }

 protected:
  // Receives every message posted or sent to this window.
  virtual intptr_t OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);

  // On the GUI thread, when painting: the newest picture handed to present(),
  // null before the first and after a null one. It is the GUI's own until the
  // next call; no other thread writes into it.
  const QImage& PictureToPaint();

  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void UpdateRects();
  // Called with mutex_ held.
  void RequestRepaint();

  mutable std::mutex mutex_;
  bool alive_ = true;
  bool repaint_pending_ = false;
  RECT window_rect_{};
  RECT client_rect_{};
  RECT client_on_screen_{};
  // The newest presented picture not yet taken for painting, when fresh_;
  // otherwise a buffer for the next presentSwap to hand back.
  QImage ready_;
  bool fresh_ = false;
  // Painted and touched only on the GUI thread.
  QImage front_;
  QWidget* watched_top_ = nullptr;
};
