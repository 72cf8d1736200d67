// The snapshot popup of the video panel: a small rounded window that shows
// a picture for two seconds; a click on it tells the notify window.
#pragma once

#include <QTimer>
#include <QWidget>

#include "app/ui/cx_img.h"

class CDlgCapture : public QWidget {
 public:
  static constexpr int kTimerMs = 2000;

  explicit CDlgCapture(QObject* notify = nullptr);

  // False (nothing shown) when the file is no picture.
  bool LoadPicture(const QString& path) { return picture_.Load(path); }
  void SetIndex(int index) { index_ = index; }
  void SetNotifyWnd(QObject* notify) { notify_ = notify; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  CCxImg picture_;
  int index_ = 0;
  QObject* notify_;
  QTimer timer_;
};
