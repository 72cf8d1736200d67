// Free-text cell editor of CSuperList. Enter ends the edit, Esc cancels it;
// either way the edit ends when the editor loses the focus. Deletes itself.
#pragma once

#include <QLineEdit>

class CSuperList;

class CEditItem : public QLineEdit {
 public:
  CEditItem(CSuperList* list, int item, int subitem, const QString& text, int format);

  bool IsCancelled() const { return cancelled_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void GrowToText();

  CSuperList* list_;
  int item_;
  int subitem_;
  bool cancelled_ = false;
  bool ended_ = false;
};
