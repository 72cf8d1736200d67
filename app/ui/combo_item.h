// Choice cell editor of CSuperList: a drop-down list opened at once. Ends
// when it loses the focus (closing the drop-down gives the focus back to the
// list); writes the chosen entry, then posts UM_CELL_EDITED (also after Esc).
#pragma once

#include <QComboBox>

class CSuperList;

class CComboItem : public QComboBox {
 public:
  CComboItem(CSuperList* list, int item, int subitem, const QStringList& choices,
             const QString& cell_text);

  bool IsCancelled() const { return cancelled_; }
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void EndEdit();

  CSuperList* list_;
  int item_;
  int subitem_;
  bool cancelled_ = false;
  bool ended_ = false;
};
