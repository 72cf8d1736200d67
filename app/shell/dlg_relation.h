// The question at start-up whether this program should open the recording
// files. OK associates the recording extensions; either answer stores
// whether the question comes again at later starts.
#pragma once

#include "app/ui/dlg_popup_base.h"

class CCxTextButton;
class QCheckBox;
class QGroupBox;
class QLabel;

class CDlgRelation : public CDlgPopupBase {
 public:
  explicit CDlgRelation(QWidget* parent = nullptr);

  void OnOK();
  // Cancel, Esc and the close button.
  void reject() override;

  QCheckBox* AskAgainCheck() const { return ask_again_; }
  CCxTextButton* OkButton() const { return ok_; }
  CCxTextButton* CancelButton() const { return cancel_; }

 protected:
  void OnSizeContent(int cx, int cy) override;

 private:
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  QLabel* question_;
  QGroupBox* group_;
  QCheckBox* ask_again_;
};

// Runs the question box over parent (the program's start-up hook).
void AskFileAssociations(QWidget* parent = nullptr);
