/*
 * Changes a password through CUserPasswordForm and, for the administrator, also the switch that
 * requires a login. OnInitDialog reads the mode and the user name, so both have to be set before
 * it; it can run again when the user's rights have changed. OnOK stores the switch first and the
 * password after it.
 */
#include "app/shell/dlg_modify_pwd.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include "app/core/operate_log.h"
#include "app/core/user_mgr.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextChangePassword = 20105;
constexpr int kTextAddUser = 20113;

}  // namespace

CDlgModifyPwd::CDlgModifyPwd(QWidget* parent)
    : QWidget(parent),
      ok_(MakeTextButton(this, 10001)),
      cancel_(MakeTextButton(this, 10003)),
      group_(MakeGroupBox(this, kTextChangePassword)),
      login_(MakeCheckBox(this, 11189)),
      form_(this) {
  // Created after the buttons, the group box would lie above them; this puts it behind.
  group_->lower();
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { OnCancel(); });
}

void CDlgModifyPwd::OnInitDialog() {
  setWindowTitle(UiText(mode_ == 1 ? kTextChangePassword : kTextAddUser));
  form_.name->setEnabled(mode_ != 1);
  form_.SetName(userName_);
  // Another account's password needs the old one too unless the
  // administrator sets it; the field is there whoever's name is typed.
  form_.ShowOldPassword(mode_ != 1 || NeedsOldPassword(userName_.toStdString()));
  CUserMgr* users = CUserMgr::GetInstance();
  login_->setVisible(users->IsCurrentUserAdmin());
  login_->setChecked(users->IsLoginRequired());
  // Places the controls again after the form's fields were set up; the handler does not use its
  // event, so null will do.
  resizeEvent(nullptr);
}

void CDlgModifyPwd::OnOK() {
  CUserMgr* users = CUserMgr::GetInstance();
  if (users->IsCurrentUserAdmin() && login_->isChecked() != users->IsLoginRequired()) {
    users->SetLoginRequired(login_->isChecked());
    // A switch alone is all this press asked for; typed passwords go on.
    if (form_.PasswordsEmpty()) return;
  }
  // When Save fails, nothing is logged and the typed passwords stay in the fields.
  if (!form_.Save(false)) return;
  WriteOperateLog(kOpChangePassword, form_.Name().toUtf8().constData());
  form_.ClearPasswords();
}

void CDlgModifyPwd::resizeEvent(QResizeEvent*) {
  const int w = width();
  group_->setGeometry(8, 4, w - 16, 186);
  form_.Layout(16, 30, 130, 190, 32);
  login_->setGeometry(370, 30, w - 386, 22);
  // 30 + 96 + 20 puts the buttons at 146, inside the group box, which ends at 190.
  const int buttons_y = 30 + 3 * 32 + 20;
  ok_->move(w - 2 * ok_->width() - 30, buttons_y);
  cancel_->move(w - cancel_->width() - 22, buttons_y);
}
