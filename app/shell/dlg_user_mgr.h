// The user list page under the change-password page, for the built-in
// administrator: add, modify and delete accounts. Every command checks the
// administrator's right itself.
#pragma once

#include <QWidget>

class CCxTextButton;
class CListCtrl;
class QGroupBox;

class CDlgUserMgr : public QWidget {
 public:
  explicit CDlgUserMgr(QWidget* parent = nullptr);

  void OnInitDialog();
  void FillList();
  void OnAdd();
  void OnModify();
  void OnDelete();

  CListCtrl* List() const { return list_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The selected row's name; message 20108 and empty when none is.
  QString SelectedName() const;

  CListCtrl* list_;
  CCxTextButton* add_;
  CCxTextButton* modify_;
  CCxTextButton* delete_;
  QGroupBox* group_;
};
