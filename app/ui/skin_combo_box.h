// Drop-down list painted from up to three pictures (left cap, right cap with
// the arrow, stretched middle) with a flat text area.
#pragma once

#include <QComboBox>
#include <QFont>

class CSkinComboBox : public QComboBox {
 public:
  explicit CSkinComboBox(QWidget* parent = nullptr);

  // Picture files of the caps and the middle; empty for none. Read at each
  // paint; a missing picture counts as width 0.
  QString left_bitmap;
  QString right_bitmap;
  QString middle_bitmap;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QFont own_font_;
};
