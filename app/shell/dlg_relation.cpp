/*
 * Asks one question and saves the "ask again" check on both ways out, while only OK associates the
 * extensions. OnOK and reject each store the check themselves and then call done, so a new way of
 * closing the box has to store it as well.
 */
#include "app/shell/dlg_relation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "app/core/setting.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

CDlgRelation::CDlgRelation(QWidget* parent)
    : CDlgPopupBase(parent),
      ok_(MakeTextButton(this, 10001)),
      cancel_(MakeTextButton(this, 10003)),
      question_(MakeTextLabel(this, 10702)),
      group_(new QGroupBox(this)),
      ask_again_(MakeCheckBox(this, 10703)) {
  resize(DialogSize(249, 96));
  setWindowTitle(UiText(10701));
  // Keeps the group box behind the question label, which was created before it.
  group_->lower();
  question_->setWordWrap(true);
  question_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The question comes back at later starts unless the user clears this.
  ask_again_->setChecked(true);
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { reject(); });
}

void CDlgRelation::OnOK() {
  CSetting* setting = CSetting::GetInstance();
  for (const char* extension : CSetting::kRecordingExtensions)
    setting->SetFileAssociation(extension, true);
  setting->SetAutoCheck(ask_again_->isChecked());
  done(IDOK);
}

void CDlgRelation::reject() {
  CSetting::GetInstance()->SetAutoCheck(ask_again_->isChecked());
  done(IDCANCEL);
}

void CDlgRelation::OnSizeContent(int cx, int cy) {
  group_->setGeometry(10, 36, cx - 20, cy - 86);
  // For cy = 200 the group spans 36 to 150, the question 46 to 116 and the check box 120 to 142.
  question_->setGeometry(22, 46, cx - 44, cy - 130);
  ask_again_->setGeometry(22, cy - 80, cx - 44, 22);
  LayoutButtonRow(this, {ok_, cancel_});
}

void AskFileAssociations(QWidget* parent) {
  CDlgRelation box(parent);
  RunModal(box);
}
