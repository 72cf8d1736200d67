// The fields that set a user's password, shared by the change-password page
// and the user box: name, old password, new password typed twice. The old
// password is asked whenever someone changes their own password, and of
// anyone but the administrator changing another account; a new account's
// name must not exist yet.
#pragma once

#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QWidget;

class CUserPasswordForm {
 public:
  static constexpr int kMaxChars = 16;

  explicit CUserPasswordForm(QWidget* parent);

  // Labels right-aligned in labelWidth, edits of editWidth, rows step apart,
  // the old-password row only while it is shown.
  void Layout(int x, int y, int labelWidth, int editWidth, int step);
  void ShowOldPassword(bool on);
  bool IsOldPasswordShown() const { return oldShown_; }
  // Rows that Layout places.
  int RowCount() const { return oldShown_ ? 4 : 3; }

  void SetName(const QString& name);
  QString Name() const;
  QString Password() const;
  bool PasswordsEmpty() const;
  void ClearPasswords();

  // Checks the fields and stores the account; every refusal shows its
  // message, a stored password shows 20109. adding: a new account.
  bool Save(bool adding);

  QLineEdit* name;
  QLineEdit* oldPassword;
  QLineEdit* password;
  QLineEdit* confirm;

 private:
  QLabel* nameLabel_;
  QLabel* oldLabel_;
  QLabel* passwordLabel_;
  QLabel* confirmLabel_;
  bool oldShown_ = false;
};

// Whether changing user's password (not adding it) needs the old one.
bool NeedsOldPassword(const std::string& user);
