// The box in which the user renames the 16 alarm and input record types and
// picks the colour each is shown in. OK stores every name and colour once no
// name is empty or holds a line break.
#pragma once

#include <QString>

#include "app/ui/dlg_popup_base.h"
#include "app/ui/message_box_types.h"

class CColorPicker;
class CCxTextButton;
class QLabel;
class QLineEdit;

class CDlgRecordConfig : public CDlgPopupBase {
 public:
  static constexpr int kRows = 16;
  static constexpr int kMaxNameChars = 32;
  // The record-type code each row edits.
  static constexpr int kCodes[kRows] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                        1017, 1018, 1019, 1020, 1101, 1102, 1103, 1104};

  explicit CDlgRecordConfig(QWidget* parent = nullptr);

  void OnOK();
  // Cancel, Esc and the close button end the box with IDCANCEL.
  void reject() override { done(IDCANCEL); }

  QLineEdit* NameEdit(int row) const { return names_[row]; }
  CColorPicker* Picker(int row) const { return pickers_[row]; }
  QString RowLabel(int row) const;
  CCxTextButton* OkButton() const { return ok_; }

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;

 private:
  CColorPicker* pickers_[kRows];
  QLineEdit* names_[kRows];
  QLabel* labels_[kRows];
  CCxTextButton* cancel_;
  CCxTextButton* ok_;
};
