/*
 * Fills a check list with recording extensions and writes each row's check back through CSetting
 * on OK. OnCreateContent adds the fixed extensions first and then those of the file groups, so
 * SetFileGroups has to be called before the content is created. AddRow keeps the list and
 * extensions_ in step: row n of the list is extensions_[n], and OnOK relies on that.
 */
#include "app/shell/dlg_file_relation.h"

#include <cstring>

#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/popup_draw.h"
#include "app/ui/ui_text.h"

namespace {

constexpr size_t kMaxExtensionChars = 63;
const char* const kListedExtensions[] = {".avi", ".264", ".grec", ".h264", ".mp4"};

}  // namespace

QString FileExtensionOf(const char* path) {
  // Reads at most MAX_PATH bytes, even when no terminator comes earlier.
  const size_t length = strnlen(path, MAX_PATH);
  const std::string name(path, length);
  // Only the file's own name: a dot in a folder name is no extension.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // "/rec.d/clip" has its last slash at 6 and its last dot at 4, so it gives nothing;
  // "/rec.d/a.mp4" gives ".mp4", dot included.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return QString::fromUtf8(name.substr(dot, kMaxExtensionChars));
}

CDlgFileRelation::CDlgFileRelation(QWidget* parent)
    : CDlgPopupBase(parent),
      list_(new CListCtrl(this)),
      ok_(MakeTextButton(this, 10001)),
      cancel_(MakeTextButton(this, 10003)) {
  resize(DialogSize(196, 152));
  connect(ok_, &CCxTextButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &CCxTextButton::clicked, this, [this] { reject(); });
}

int CDlgFileRelation::OnCreateContent() {
  setWindowTitle(UiText(10632));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list_->InsertColumn(0, UiText(10660), CListCtrl::kLeft, 280);
  for (const char* extension : kListedExtensions) AddRow(extension);
  if (groups_) {
    for (const FileGroupRecord& group : *groups_) {
      // Only the first path of a group is looked at.
      const QString extension = FileExtensionOf(group.set.paths[0]);
      if (!extension.isEmpty()) AddRow(extension);
    }
  }
  return 0;
}

void CDlgFileRelation::AddRow(const QString& extension) {
  // A group's ".MP4" adds no row once ".mp4" is listed.
  for (const QString& listed : extensions_)
    if (SameNameIgnoringAsciiCase(listed, extension)) return;
  const int row = list_->InsertItem(list_->GetItemCount(), extension);
  list_->SetCheck(row, CSetting::GetInstance()->IsFileAssociated(extension.toStdString()));
  extensions_.push_back(extension);
}

void CDlgFileRelation::OnOK() {
  CSetting* setting = CSetting::GetInstance();
  std::string checked;
  for (int row = 0; row < static_cast<int>(extensions_.size()); ++row) {
    const std::string extension = extensions_[row].toStdString();
    const bool on = list_->GetCheck(row);
    setting->SetFileAssociation(extension, on);
    // Each checked extension brings its own comma, so .avi and .mp4 are logged as ".avi,.mp4,".
    if (on) checked += extension + ",";
  }
  WriteOperateLog(kOpConfirmAssociations, checked.c_str());
  done(IDOK);
}

void CDlgFileRelation::OnSizeContent(int cx, int cy) {
  const QRect area = DialogRect(0, 16, 196, 112);
  // Only the left and top come from dialog units; the size follows the window and leaves 50 pixels
  // below for the buttons.
  list_->setGeometry(area.x() + 8, area.y(), cx - 16, cy - area.y() - 50);
  LayoutButtonRow(this, {ok_, cancel_});
}
