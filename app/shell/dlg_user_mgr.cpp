/*
 * Lists the accounts and runs the add, modify and delete commands on them. Each command first
 * checks for the administrator and returns silently otherwise, then takes the selected name where
 * it needs one. The operate log gets an entry only after the change has succeeded. OnInitDialog
 * must run once before use, since it adds the column and fills the list.
 */
#include "app/shell/dlg_user_mgr.h"

#include <QGroupBox>

#include "app/core/operate_log.h"
#include "app/core/user_mgr.h"
#include "app/shell/dlg_user_info.h"
#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_fields.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextUsers = 20106;
constexpr int kTextNoSelection = 20108;
constexpr int kTextAskDelete = 20114;

}  // namespace

CDlgUserMgr::CDlgUserMgr(QWidget* parent)
    : QWidget(parent),
      list_(new CListCtrl(this)),
      add_(MakeTextButton(this, 20110)),
      modify_(MakeTextButton(this, 20111)),
      delete_(MakeTextButton(this, 20112)),
      group_(MakeGroupBox(this, kTextUsers)) {
  // The group box is created last and would otherwise lie over the list and the buttons.
  group_->lower();
  connect(add_, &CCxTextButton::clicked, this, [this] { OnAdd(); });
  connect(modify_, &CCxTextButton::clicked, this, [this] { OnModify(); });
  connect(delete_, &CCxTextButton::clicked, this, [this] { OnDelete(); });
}

void CDlgUserMgr::OnInitDialog() {
  setWindowTitle(UiText(kTextUsers));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list_->InsertColumn(0, UiText(20104), CListCtrl::kLeft, 280);
  FillList();
}

// Rebuilds all rows from the user manager, so an earlier selection is lost and the first row is
// selected. With no accounts nothing is selected, and SelectedName then shows its message.
void CDlgUserMgr::FillList() {
  list_->DeleteAllItems();
  for (const auto& [user, stored] : CUserMgr::GetInstance()->GetUsers())
    list_->InsertItem(list_->GetItemCount(), QString::fromStdString(user));
  if (list_->GetItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

QString CDlgUserMgr::SelectedName() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) {
    AfxMessageBox(kTextNoSelection);
    return {};
  }
  return selected.front()->text(0);
}

void CDlgUserMgr::OnAdd() {
  if (!CUserMgr::GetInstance()->IsCurrentUserAdmin()) return;
  CDlgUserInfo box(window());
  // The box has stored the account when it ends with OK.
  if (RunModal(box) != IDOK) return;
  FillList();
  WriteOperateLog(kOpAddUser, box.GetUserName().toUtf8().constData());
}

// The list is not filled again: the box disables the name field in this mode, so only the password
// changes.
void CDlgUserMgr::OnModify() {
  if (!CUserMgr::GetInstance()->IsCurrentUserAdmin()) return;
  const QString name = SelectedName();
  if (name.isEmpty()) return;
  CDlgUserInfo box(window());
  box.SetModifyMode();
  box.SetUserName(name);
  if (RunModal(box) == IDOK) WriteOperateLog(kOpChangePassword, name.toUtf8().constData());
}

void CDlgUserMgr::OnDelete() {
  CUserMgr* users = CUserMgr::GetInstance();
  if (!users->IsCurrentUserAdmin()) return;
  const QString name = SelectedName();
  // The user who is logged in cannot be deleted; the command ends without a message.
  if (name.isEmpty() || users->IsCurrentUser(name.toStdString())) return;
  if (AfxMessageBox(kTextAskDelete, MB_OKCANCEL) != IDOK) return;
  // The name is a copy, so it is still valid for the log after FillList has removed its row.
  if (!users->DeleteUser(name.toStdString())) return;
  FillList();
  WriteOperateLog(kOpDeleteUser, name.toUtf8().constData());
}

void CDlgUserMgr::resizeEvent(QResizeEvent*) {
  const int w = width();
  const int h = height();
  group_->setGeometry(8, 4, w - 16, h - 8);
  // With a width of 500 the list spans 20 to 370 and the buttons start at 388.
  list_->setGeometry(20, 28, w - 150, h - 44);
  int y = 28;
  for (CCxTextButton* button : {add_, modify_, delete_}) {
    button->move(w - 112, y);
    y += button->height() + 10;
  }
}
