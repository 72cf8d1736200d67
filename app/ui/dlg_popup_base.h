// Base of every modal box of the program: a frameless window with a gradient
// title bar (caption and close button), a thin strip along the bottom, a
// one-pixel frame in the theme's popup colour and a white body. The box is
// dragged by any point that no control covers.
#pragma once

#include <QDialog>
#include <QPoint>

class CWndPopoTitle;
class QPainter;

class CDlgPopupBase : public QDialog {
 public:
  explicit CDlgPopupBase(QWidget* parent = nullptr);

  CWndPopoTitle* TitleBar() const { return title_; }
  CWndPopoTitle* BottomStrip() const { return strip_; }

 protected:
  // Called once, before the box is first shown.
  virtual int OnCreateContent() { return 0; }
  // Draws over the body after the chrome.
  virtual void DrawContent(QPainter& painter) { (void)painter; }
  virtual void OnSizeContent(int cx, int cy) {
    (void)cx;
    (void)cy;
  }
  // Moves window (not the popup) to (x, y) in its parent, keeping its size.
  virtual void MoveWindowTo(int x, int y, QWidget* window);

  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  CWndPopoTitle* title_;
  CWndPopoTitle* strip_;
  bool content_created_ = false;
  bool dragging_ = false;
  QPoint drag_offset_;
};
