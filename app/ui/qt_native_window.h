// A QWidget that the engine and the display library can address as a window:
// messages posted from any thread arrive as events on the GUI thread, and the
// newest presented picture is painted over the client area.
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

  // The newest picture handed to present(); null before the first.
  QImage PresentedPicture() const;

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
  QImage picture_;
  QWidget* watched_top_ = nullptr;
};
