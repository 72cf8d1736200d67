// One picture cell: a picture file stretched over the window (black without
// one), an optional caption centred in white, and a window message posted for
// a click and for a double click. The file is read again at every paint, so a
// picture rewritten on disk shows its new content at the next repaint.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

class CWndImg : public QWidget {
 public:
  explicit CWndImg(QWidget* parent = nullptr);

  // False, keeping the current picture, when the file does not exist.
  bool SetImage(const QString& path);
  void ClearImage();
  bool HasImage() const { return !path_.isEmpty(); }
  const QString& ImagePath() const { return path_; }
  // An empty caption shows none.
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

  // Set by the owner after creating the cell. A click posts (click_message,
  // index, 0) to click_target, a double click (dblclk_message, index, 0) to
  // dblclk_target; no target, no post.
  int index = 0;
  QPointer<QObject> dblclk_target;
  uint32_t dblclk_message = 0;
  QPointer<QObject> click_target;
  uint32_t click_message = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  QString path_;
  QString caption_;
};
