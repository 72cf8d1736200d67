/*
 * Builds four labelled edits on a parent widget and turns what is typed there into an account in
 * CUserMgr. Save runs its checks in a fixed order, stops at the first that fails and calls the
 * store only after all have passed. It neither clears the fields nor closes anything; its result
 * tells the caller whether to do so. Showing the old-password row is separate from demanding it:
 * Save decides that through NeedsOldPassword.
 */
#include "app/shell/user_password_form.h"

#include <QLabel>
#include <QLineEdit>

#include "app/core/user_mgr.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dlg_msg_tip.h"

namespace {

constexpr int kTextEmpty = 20100;
constexpr int kTextDiffer = 20107;
constexpr int kTextSaved = 20109;
constexpr int kTextOldWrong = 20119;
constexpr int kTextNameTaken = 20120;
// The login box takes passwords this long; an old one may be as long.
constexpr int kMaxOldChars = 128;

// Always returns false, so Save can show a message and leave in one statement.
bool Refuse(int textId) {
  AfxMessageBox(textId);
  return false;
}

bool NameTaken(const QString& name) {
  for (const auto& [user, stored] : CUserMgr::GetInstance()->GetUsers())
    if (SameNameIgnoringAsciiCase(QString::fromStdString(user), name)) return true;
  return false;
}

}  // namespace

bool NeedsOldPassword(const std::string& user) {
  const CUserMgr* users = CUserMgr::GetInstance();
  return users->IsCurrentUser(user) || !users->IsCurrentUserAdmin();
}

CUserPasswordForm::CUserPasswordForm(QWidget* parent)
    : name(MakeEdit(parent, kMaxChars)),
      oldPassword(MakeEdit(parent, kMaxOldChars, true)),
      password(MakeEdit(parent, kMaxChars, true)),
      confirm(MakeEdit(parent, kMaxChars, true)),
      nameLabel_(MakeTextLabel(parent, 20104, true)),
      oldLabel_(MakeTextLabel(parent, 20118, true)),
      passwordLabel_(MakeTextLabel(parent, 10653, true)),
      confirmLabel_(MakeTextLabel(parent, 20115, true)) {
  ShowOldPassword(false);
}

void CUserPasswordForm::Layout(int x, int y, int labelWidth, int editWidth, int step) {
  constexpr int kHeight = 22;
  const std::pair<QLabel*, QLineEdit*> rows[] = {{nameLabel_, name},
                                                 {oldLabel_, oldPassword},
                                                 {passwordLabel_, password},
                                                 {confirmLabel_, confirm}};
  for (const auto& [label, edit] : rows) {
    // A hidden row uses no height and the rows below move up, so Layout has to run again after
    // ShowOldPassword. With y 10 and step 30, three rows stand at 10, 40 and 70.
    if (edit == oldPassword && !oldShown_) continue;
    label->setGeometry(x, y, labelWidth, kHeight);
    edit->setGeometry(x + labelWidth + 8, y, editWidth, kHeight);
    y += step;
  }
}

void CUserPasswordForm::ShowOldPassword(bool on) {
  oldShown_ = on;
  oldLabel_->setVisible(on);
  oldPassword->setVisible(on);
}

void CUserPasswordForm::SetName(const QString& text) { name->setText(text); }
QString CUserPasswordForm::Name() const { return UserNameOf(name->text()); }
QString CUserPasswordForm::Password() const { return password->text(); }

bool CUserPasswordForm::PasswordsEmpty() const {
  return oldPassword->text().isEmpty() && password->text().isEmpty() && confirm->text().isEmpty();
}

void CUserPasswordForm::ClearPasswords() {
  for (QLineEdit* edit : {oldPassword, password, confirm}) edit->clear();
}

bool CUserPasswordForm::Save(bool adding) {
  const std::string user = Name().toStdString();
  const bool needsOld = !adding && NeedsOldPassword(user);
  // The name is tested after UserNameOf has trimmed it, so one made only of spaces counts as
  // empty.
  if (user.empty() || password->text().isEmpty() || confirm->text().isEmpty() ||
      (needsOld && oldPassword->text().isEmpty()))
    return Refuse(kTextEmpty);
  if (!CheckSingleLine(Name())) return false;
  if (password->text() != confirm->text()) return Refuse(kTextDiffer);
  // AddUser also serves to change an existing password, so without this check adding a taken name
  // would overwrite that account.
  if (adding && NameTaken(Name())) return Refuse(kTextNameTaken);
  CUserMgr* users = CUserMgr::GetInstance();
  if (needsOld && !users->CheckLogin(user, oldPassword->text().toStdString()))
    return Refuse(kTextOldWrong);
  // A refusal of the store itself keeps the box as it is.
  if (!users->AddUser(user, password->text().toStdString())) return false;
  AfxMessageBox(kTextSaved);
  return true;
}
