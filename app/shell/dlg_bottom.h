// The painted strip below the pages. The main window keeps one but never
// shows it.
#pragma once

#include <QWidget>

class CDlgBottom : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
