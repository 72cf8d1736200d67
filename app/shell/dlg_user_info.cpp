/*
 * Runs one box in two modes: mode 0 adds an account, mode 1 changes the password of a given one.
 * The form holds the fields and does the saving, while the box picks the title, the rows and the
 * height.
 */
#include "app/shell/dlg_user_info.h"

#include <QGroupBox>
#include <QLineEdit>

#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kRowStep = 30;
constexpr int kTitleHeight = 30;

}  // namespace

CDlgUserInfo::CDlgUserInfo(QWidget* parent)
    : CDlgPopupBase(parent),
      ok_(MakeTextButton(this, 10001)),
      cancel_(MakeTextButton(this, 10003)),
      group_(new QGroupBox(this)),
      form_(this) {
  // Puts the frame behind the buttons, which were created before it.
  group_->lower();
  resize(DialogSize(235, 110));
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { reject(); });
}

// Reads the mode and the name, so SetModifyMode and SetUserName must be called before this runs.
int CDlgUserInfo::OnCreateContent() {
  setWindowTitle(UiText(mode_ == 1 ? 20105 : 20113));
  form_.name->setEnabled(mode_ != 1);
  form_.SetName(userName_);
  // Must come before the resize, which uses the row count: three rows keep the base height, a
  // fourth adds 30 pixels.
  form_.ShowOldPassword(mode_ == 1 && NeedsOldPassword(userName_.toStdString()));
  // One more row for the old password.
  resize(width(), DialogSize(235, 110).height() + (form_.RowCount() - 3) * kRowStep);
  // A resize to the size the box already has brings no resize event, so the layout is called
  // directly.
  OnSizeContent(width(), height());
  return 0;
}

void CDlgUserInfo::OnOK() {
  // A failed save leaves the box open with its input.
  if (form_.Save(mode_ == 0)) done(IDOK);
}

void CDlgUserInfo::OnSizeContent(int cx, int cy) {
  group_->setGeometry(10, kTitleHeight + 4, cx - 20, cy - kTitleHeight - 48);
  form_.Layout(14, kTitleHeight + 18, 110, cx - 160, kRowStep);
  LayoutButtonRow(this, {ok_, cancel_});
}
