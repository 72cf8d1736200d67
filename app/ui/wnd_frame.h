// A light grey frame around one inner window that other code draws into (the
// map library draws its map there): a 1-pixel border left and top, 3 pixels
// right and bottom.
#pragma once

#include <QWidget>

class CQtNativeWindow;

class CWndFrame : public QWidget {
 public:
  explicit CWndFrame(QWidget* parent = nullptr);

  // The inner window; it converts to the HWND the map library is given.
  CQtNativeWindow* GetInnerWindow() const { return inner_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  CQtNativeWindow* inner_;  // child, owned through the widget tree
};
