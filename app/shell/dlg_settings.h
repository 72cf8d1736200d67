// The settings box: a System tab with the program's settings and a User tab
// with the change-password page and, for the built-in administrator, the
// user list; an administrator whose password was never checked is asked
// for it on the way to that tab. It ends with IDOK once the System page
// stored its settings (the restart flag of CSetting then says whether the
// program restarts); every other way out puts back what the System page
// changed.
#pragma once

#include <functional>
#include <vector>

#include "app/core/file_group.h"
#include "app/ui/dlg_popup_base.h"

class CConfigDlg;
class CCxButton;
class CDlgModifyPwd;
class CDlgUserMgr;
class QKeyEvent;
class QWidget;

class CDlgSettings : public CDlgPopupBase {
 public:
  explicit CDlgSettings(QWidget* parent = nullptr);

  // Shows a layout mode on the video page while the box is open.
  void SetLayoutHook(std::function<void(int)> showLayout);
  // The main window's file groups, for the association list.
  void SetFileGroups(const std::vector<FileGroupRecord>* groups);

  void OnSystemTab();
  void OnUserTab();
  // Enter: the System page's OK while that page shows.
  void OnOK();
  void reject() override;

  CCxButton* SystemTab() const { return system_tab_; }
  CCxButton* UserTab() const { return user_tab_; }
  CConfigDlg* SystemPage() const { return system_; }
  CDlgModifyPwd* PasswordPage() const { return password_; }
  CDlgUserMgr* UserListPage() const { return users_; }
  bool IsAdministrator() const { return admin_; }

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ShowTab(bool system);

  CCxButton* system_tab_;
  CCxButton* user_tab_;
  CConfigDlg* system_;
  CDlgModifyPwd* password_;
  CDlgUserMgr* users_;
  QWidget* line_;
  bool admin_ = false;
  bool askedForRights_ = false;
};
