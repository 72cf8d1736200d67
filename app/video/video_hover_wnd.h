// The small popup over the seek bar that shows the picture of the hovered
// moment with its time under it. Hidden by Esc, a click on it or when it
// loses activation.
#pragma once

#include <QString>
#include <QWidget>

class CVideoHoverWnd : public QWidget {
 public:
  static constexpr int kWidth = 180;
  static constexpr int kPictureWidth = 160;

  CVideoHoverWnd();

  // For a picture of width x height: the popup is sized for it.
  void SetImage(const QString& bitmapPath, int width, int height);
  void SetText(const QString& text);
  // Topmost at (x, y) on the screen.
  void ShowAt(int x, int y);

  const QString& Text() const { return text_; }
  QRect TextRect() const { return text_rect_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  QString bitmap_path_;
  QString text_;
  QRect text_rect_;
};
