/*
 * Holds a System page and a User page in one box and switches between them in ShowTab.
 * OnCreateContent sets up the pages and reads admin_, which decides whether the user list shows;
 * OnUserTab may still raise it after asking for the password. The box ends through the System
 * page: OnOK and reject hand over to it, and it closes the box by calling endBox.
 */
#include "app/shell/dlg_settings.h"

#include <QKeyEvent>

#include "app/core/user_mgr.h"
#include "app/shell/config_dlg.h"
#include "app/shell/dlg_login.h"
#include "app/shell/dlg_modify_pwd.h"
#include "app/shell/dlg_user_mgr.h"
#include "app/ui/cx_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/path_manager.h"
#include "app/ui/ui_text.h"

namespace {

constexpr COLORREF kLineColor = 0xA0A0A0;

CCxButton* MakeTab(QWidget* parent, int textId) {
  const QString common = QString::fromStdString(CPathManager::Instance().GetCommonFolder());
  auto* tab = new CCxButton(parent);
  tab->setFocusPolicy(Qt::NoFocus);
  tab->SetImages(common + "uinbut_terminal_monitor_normal.jpg",
                 common + "uinbut_terminal_monitor_over.jpg");
  tab->SetText(UiText(textId));
  return tab;
}

}  // namespace

CDlgSettings::CDlgSettings(QWidget* parent)
    : CDlgPopupBase(parent),
      system_tab_(MakeTab(this, 63040)),
      user_tab_(MakeTab(this, 63041)),
      system_(new CConfigDlg(this)),
      password_(new CDlgModifyPwd(this)),
      users_(new CDlgUserMgr(this)),
      line_(new QWidget(this)) {
  resize(DialogSize(384, 333));
  line_->setAutoFillBackground(true);
  // Pads to six hex digits. A COLORREF has red in its lowest byte while a style sheet wants red
  // first; this grey reads the same both ways, another colour would need its bytes swapped.
  line_->setStyleSheet(QString("background: #%1").arg(kLineColor, 6, 16, QChar('0')));
  connect(system_tab_, &CCxButton::clicked, this, [this] { OnSystemTab(); });
  connect(user_tab_, &CCxButton::clicked, this, [this] { OnUserTab(); });
  system_->endBox = [this](int result) { done(result); };
  // Child widgets show together with their parent unless hidden explicitly.
  password_->hide();
  users_->hide();
}

void CDlgSettings::SetLayoutHook(std::function<void(int)> showLayout) {
  system_->showLayout = std::move(showLayout);
}

void CDlgSettings::SetFileGroups(const std::vector<FileGroupRecord>* groups) {
  system_->fileGroups = groups;
}

int CDlgSettings::OnCreateContent() {
  setWindowTitle(UiText(10602));
  CUserMgr* users = CUserMgr::GetInstance();
  admin_ = users->IsCurrentUserAdmin();
  system_->OnInitDialog();
  // Mode and name come first because OnInitDialog reads both.
  password_->SetOwnUserMode();
  password_->SetUserName(QString::fromStdString(users->GetCurrentUserName()));
  password_->OnInitDialog();
  users_->OnInitDialog();
  OnSystemTab();
  OnSizeContent(width(), height());
  return 0;
}

void CDlgSettings::OnSystemTab() { ShowTab(true); }

void CDlgSettings::OnUserTab() {
  // "admin" started without the login box: the password is asked once a box
  // before the login switch and the user list show.
  if (!admin_ && !askedForRights_) {
    // Set whatever the answer will be, so a cancelled question does not return at the next click
    // on the tab.
    askedForRights_ = true;
    admin_ = GainAdminRights(this);
    // The page hid its login switch while the rights were missing; running this again brings it
    // up.
    if (admin_) password_->OnInitDialog();
  }
  ShowTab(false);
}

void CDlgSettings::ShowTab(bool system) {
  system_tab_->checked = system;
  user_tab_->checked = !system;
  // Setting the checked members does not repaint the tabs, so both are asked to.
  system_tab_->update();
  user_tab_->update();
  system_->setVisible(system);
  password_->setVisible(!system);
  users_->setVisible(!system && admin_);
}

void CDlgSettings::OnOK() {
  // Enter on the User tab stores nothing; the password page has its own OK button.
  if (system_->isVisible()) system_->OnOK();
}

// Does not call done itself: the System page has to run its own cancel first.
void CDlgSettings::reject() { system_->OnCancel(); }

void CDlgSettings::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return OnOK();
  CDlgPopupBase::keyPressEvent(e);
}

void CDlgSettings::OnSizeContent(int cx, int cy) {
  system_tab_->setGeometry(16, 30, 64, 22);
  user_tab_->setGeometry(82, 30, 64, 22);
  // The line starts a pixel inside the User tab's right edge at 146 and ends 16 pixels before the
  // box's edge.
  line_->setGeometry(145, 51, cx - 161, 1);
  system_->setGeometry(4, 53, cx - 8, cy - 71);
  password_->setGeometry(4, 53, cx - 8, 200);
  // The password page ends at 253 and the list starts at 255; it ends at cy - 18, level with the
  // System page.
  users_->setGeometry(4, 255, cx - 8, cy - 273);
}
