/*
 * Edits the names and colours of 16 record types in two columns of eight. One row index ties it
 * all together: the label, edit, picker and kCodes entry of a row share it, so a change in the
 * order of one array has to be made in all. OnCreateContent loads the values from the two
 * managers, and nothing goes back to them before OnOK has checked every name.
 */
#include "app/shell/dlg_record_config.h"

#include <QLabel>
#include <QLineEdit>

#include "app/core/record_alarm_lang_mgr.h"
#include "app/core/record_color_mgr.h"
#include "app/ui/color_palette.h"
#include "app/ui/color_picker.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextEmptyName = 20103;
// Labels of rows 9 to 16 (codes 1017-1020, 1101-1104); rows 1 to 8 are
// "I/O_n". The extended alarms are labelled in the order of their codes, as
// the main window names the inputs, so a row's label matches its name.
constexpr int kLabelTexts[] = {10024, 10025, 10026, 10038, 293013, 293014, 293015, 293016};
constexpr int kTitleHeight = 30;
constexpr int kRowStep = 30;
constexpr int kColumnWidth = 330;

QString LabelOfRow(int row) {
  if (row < 8) return QString("I/O_%1").arg(row + 1);
  // Row 12 takes entry 4, text 293013, and belongs to code 1101.
  return UiText(kLabelTexts[row - 8]).left(CDlgRecordConfig::kMaxNameChars);
}

}  // namespace

CDlgRecordConfig::CDlgRecordConfig(QWidget* parent)
    : CDlgPopupBase(parent),
      cancel_(MakeTextButton(this, 10003)),
      ok_(MakeTextButton(this, 10001)) {
  for (int row = 0; row < kRows; ++row) {
    pickers_[row] = new CColorPicker(this);
    names_[row] = MakeEdit(this, kMaxNameChars);
    labels_[row] = new QLabel(LabelOfRow(row), this);
    labels_[row]->setFont(CGlobalFont::Instance().GetNormalFont());
  }
  // Gives 690 by 346: two columns and a margin, then title, gap, eight rows and 60 pixels for the
  // buttons.
  resize(2 * kColumnWidth + 30, kTitleHeight + 16 + 8 * kRowStep + 60);
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { reject(); });
}

QString CDlgRecordConfig::RowLabel(int row) const { return labels_[row]->text(); }

int CDlgRecordConfig::OnCreateContent() {
  setWindowTitle(UiText(20102));
  CRecordAlarmLangMgr* names = CRecordAlarmLangMgr::GetInstance();
  CRecordColorMgr* colors = CRecordColorMgr::GetInstance();
  for (int row = 0; row < kRows; ++row) {
    names_[row]->setText(QString::fromStdString(names->GetTypeName(kCodes[row])));
    pickers_[row]->SetColor(colors->GetColor(kCodes[row]));
  }
  return 0;
}

void CDlgRecordConfig::OnOK() {
  // All names are checked before any is stored, so a bad name in the last row leaves the earlier
  // ones unchanged too.
  for (QLineEdit* name : names_) {
    if (name->text().isEmpty()) {
      AfxMessageBox(kTextEmptyName);
      return;
    }
    if (!CheckSingleLine(name->text())) return;
  }
  CRecordAlarmLangMgr* names = CRecordAlarmLangMgr::GetInstance();
  CRecordColorMgr* colors = CRecordColorMgr::GetInstance();
  for (int row = 0; row < kRows; ++row) {
    names->SetTypeName(kCodes[row], names_[row]->text().toStdString());
    // SetColor takes the colour first and the code second, the reverse of SetTypeName.
    colors->SetColor(pickers_[row]->GetColor(), kCodes[row]);
  }
  done(IDOK);
}

// The size is ignored: the rows sit at fixed places that fit the size set in the constructor.
void CDlgRecordConfig::OnSizeContent(int, int) {
  for (int row = 0; row < kRows; ++row) {
    // Row 9 is the second row of the right column: x = 14 + 334 = 348 and y = 46 + 30 = 76.
    const int x = 14 + (row / 8) * (kColumnWidth + 4);
    const int y = kTitleHeight + 16 + (row % 8) * kRowStep;
    labels_[row]->setGeometry(x, y, 110, 22);
    names_[row]->setGeometry(x + 114, y, 160, 22);
    pickers_[row]->setGeometry(x + 282, y, 40, 22);
  }
  LayoutButtonRow(this, {ok_, cancel_});
}
