// The change-password page of the settings box's User tab. For the built-in
// administrator it also carries the login switch; one OK stores both a
// changed switch and a typed password.
#pragma once

#include <QWidget>

#include "app/shell/user_password_form.h"

class CCxTextButton;
class QCheckBox;
class QGroupBox;

class CDlgModifyPwd : public QWidget {
 public:
  explicit CDlgModifyPwd(QWidget* parent = nullptr);

  void SetUserName(const QString& name) { userName_ = name; }
  // Only the given user's password (the name cannot be edited).
  void SetOwnUserMode() { mode_ = 1; }
  void OnInitDialog();
  void OnOK();
  // Forgets what was typed.
  void OnCancel() { form_.ClearPasswords(); }

  CUserPasswordForm& Form() { return form_; }
  QCheckBox* LoginCheck() const { return login_; }
  CCxTextButton* OkButton() const { return ok_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  QGroupBox* group_;
  QCheckBox* login_;
  CUserPasswordForm form_;
  QString userName_;
  int mode_ = 0;
};
