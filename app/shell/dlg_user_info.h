// The user box: adds an account (a name that is not taken yet) or sets an
// account's password; it stores the account itself when OK succeeds.
#pragma once

#include "app/shell/user_password_form.h"
#include "app/ui/dlg_popup_base.h"
#include "app/ui/message_box_types.h"

class CCxTextButton;
class QGroupBox;

class CDlgUserInfo : public CDlgPopupBase {
 public:
  explicit CDlgUserInfo(QWidget* parent = nullptr);

  void SetUserName(const QString& name) { userName_ = name; }
  void SetModifyMode() { mode_ = 1; }
  QString GetUserName() const { return form_.Name(); }
  QString GetPassword() const { return form_.Password(); }

  void OnOK();
  // Cancel, Esc and the close button end the box with IDCANCEL.
  void reject() override { done(IDCANCEL); }
  CUserPasswordForm& Form() { return form_; }
  CCxTextButton* OkButton() const { return ok_; }

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;

 private:
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  QGroupBox* group_;
  CUserPasswordForm form_;
  QString userName_;
  int mode_ = 0;
};
