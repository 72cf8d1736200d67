// Time-of-day cell editor of CSuperList ("HH:mm:ss"). Ends when it loses the
// focus, writes the time into the cell unless cancelled, and posts
// UM_CELL_EDITED.
#pragma once

#include <QTimeEdit>

class CSuperList;

class CDateTimeItem : public QTimeEdit {
 public:
  CDateTimeItem(CSuperList* list, int item, int subitem, const QString& cell_text);

  bool IsCancelled() const { return cancelled_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  CSuperList* list_;
  int item_;
  int subitem_;
  bool cancelled_ = false;
  bool ended_ = false;
};
