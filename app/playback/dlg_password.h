// The prompt for the password of an encrypted recording, and the open loop
// of the engine wrappers that shows it while no remembered password fits.
#pragma once

#include <QDialog>
#include <functional>

#include "plugins/framework/fenu_types.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgPassword : public QDialog {
 public:
  static constexpr int kMaxChars = 32;

  explicit CDlgPassword(QWidget* parent = nullptr);

  // OK: an empty password is refused with a message and the prompt stays;
  // otherwise the password joins this run's list (and the remembered file
  // only when "save" is ticked) and the prompt closes with IDOK.
  void OnOK();
  // Cancel, Esc and the close button: IDCANCEL, nothing stored.
  void reject() override;

  QLineEdit* PasswordEdit() const { return edit_; }
  QCheckBox* SaveBox() const { return save_; }
  QPushButton* Button(int id) const;

 private:
  QLineEdit* edit_;
  QCheckBox* save_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

// Runs open with this run's passwords (a copy taken at each attempt) until
// it answers something else than 2 (encrypted, no password fits). On 2 the
// prompt asks for another password, when promptAllowed and this is the GUI
// thread; otherwise, or when the user cancels, the answer is 2.
using OpenWithPasswords = std::function<int(const PasswordEntry* list, int count)>;
int OpenWithPasswordPrompt(const OpenWithPasswords& open, bool promptAllowed);
