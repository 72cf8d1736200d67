/*
 * Asks for a recording's password and repeats the open attempt with it. The dialog hands nothing
 * back but IDOK or IDCANCEL: OnOK puts the password into CSetting, and the loop reads the list
 * from there again before the next attempt. The order therefore matters: the password must be
 * stored before the dialog closes.
 */
#include "app/playback/dlg_password.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <algorithm>

#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextTitle = 10651;
constexpr int kTextPrompt = 10652;
constexpr int kTextPassword = 10653;
constexpr int kTextSave = 10654;
constexpr int kTextEmpty = 10655;
constexpr int kTextOk = 10001;
constexpr int kTextCancel = 10003;
// A PasswordEntry holds at most 36 bytes of text and its NUL.
constexpr size_t kEntryTextBytes = 36;

// False as well when no application object exists, so no box is attempted then.
bool OnGuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

CDlgPassword::CDlgPassword(QWidget* parent)
    : QDialog(parent),
      edit_(new QLineEdit(this)),
      save_(new QCheckBox(UiText(kTextSave), this)),
      ok_(new QPushButton(UiText(kTextOk), this)),
      cancel_(new QPushButton(UiText(kTextCancel), this)) {
  setWindowTitle(UiText(kTextTitle));
  auto* frame = new QGroupBox(this);
  frame->setGeometry(DialogRect(7, 4, 164, 68));
  auto* prompt = new QLabel(UiText(kTextPrompt), this);
  prompt->setWordWrap(true);
  prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  prompt->setGeometry(DialogRect(14, 11, 150, 17));
  auto* label = new QLabel(UiText(kTextPassword), this);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(DialogRect(14, 32, 50, 10));
  edit_->setGeometry(DialogRect(67, 29, 81, 14));
  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMaxLength(kMaxChars);
  save_->setGeometry(DialogRect(67, 51, 100, 10));
  save_->setChecked(CSetting::GetInstance()->GetSavePassword() != 0);
  ok_->setGeometry(DialogRect(67, 77, 50, 14));
  ok_->setDefault(true);
  cancel_->setGeometry(DialogRect(121, 77, 50, 14));
  // Longer texts than the template was drawn for widen the box.
  const int grow = std::max(0, save_->x() + save_->sizeHint().width() - frame->geometry().right());
  // If the check box text reaches 30 pixels past the frame, the dialog, frame and prompt grow by
  // 30 and both buttons move right by 30, which keeps their right margin.
  setFixedSize(DialogSize(178, 98) + QSize(grow, 0));
  save_->resize(std::max(save_->width(), save_->sizeHint().width()), save_->height());
  for (QWidget* wide : {static_cast<QWidget*>(frame), static_cast<QWidget*>(prompt)})
    wide->resize(wide->width() + grow, wide->height());
  for (QPushButton* button : {ok_, cancel_}) button->move(button->x() + grow, button->y());
  connect(ok_, &QPushButton::clicked, this, &CDlgPassword::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &CDlgPassword::reject);
  edit_->setFocus();
}

QPushButton* CDlgPassword::Button(int id) const {
  return id == IDOK ? ok_ : id == IDCANCEL ? cancel_ : nullptr;
}

void CDlgPassword::OnOK() {
  const QString password = edit_->text().left(kMaxChars);
  if (password.isEmpty()) {
    AfxMessageBox(kTextEmpty);
    edit_->setFocus();
    return;
  }
  // Zeroed first, so the bytes behind a short password are defined when the entry is stored.
  PasswordEntry entry{};
  WideToAnsi(password.toStdU16String(), kEntryTextBytes + 1, entry.text);
  CSetting* setting = CSetting::GetInstance();
  const bool keep = save_->isChecked();
  // The entry is added whatever the box says; keep only tells the setting whether to remember it.
  setting->AddPassword(entry, keep);
  setting->SetSavePassword(keep ? 1 : 0);
  done(IDOK);
}

// QDialog's own reject would finish with 0, which callers comparing with IDCANCEL would not
// recognise.
void CDlgPassword::reject() { done(IDCANCEL); }

int OpenWithPasswordPrompt(const OpenWithPasswords& open, bool promptAllowed) {
  for (;;) {
    // Fetched anew on each pass to include what the prompt has just added. The pointer given to
    // open is valid only during that call, since the vector dies with the pass.
    const std::vector<PasswordEntry> passwords = CSetting::GetInstance()->GetPasswordList();
    const int result = open(passwords.data(), static_cast<int>(passwords.size()));
    // Only the GUI thread may show a box: a worker gets the answer as it is.
    if (result != 2 || !promptAllowed || !OnGuiThread()) return result;
    CDlgPassword prompt(QApplication::activeWindow());
    // A wrong password ends in IDOK too: open then answers 2 again and a fresh prompt appears,
    // until one fits or the user cancels.
    if (RunModal(prompt) != IDOK) return 2;
  }
}
