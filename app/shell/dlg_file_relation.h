// The list of recording extensions with a check box each: checked ones open
// with this program after OK, unchecked ones no longer do (other programs'
// associations stay as they are).
#pragma once

#include <QString>
#include <vector>

#include "app/core/file_group.h"
#include "app/ui/dlg_popup_base.h"
#include "app/ui/message_box_types.h"

class CCxTextButton;
class CListCtrl;

class CDlgFileRelation : public CDlgPopupBase {
 public:
  explicit CDlgFileRelation(QWidget* parent = nullptr);

  // The main window's file groups, whose extensions join the list.
  void SetFileGroups(const std::vector<FileGroupRecord>& groups) { groups_ = &groups; }
  void OnOK();
  // Cancel, Esc and the close button end the box with IDCANCEL.
  void reject() override { done(IDCANCEL); }

  CListCtrl* List() const { return list_; }
  const std::vector<QString>& Extensions() const { return extensions_; }
  CCxTextButton* OkButton() const { return ok_; }

 protected:
  int OnCreateContent() override;
  void OnSizeContent(int cx, int cy) override;

 private:
  void AddRow(const QString& extension);

  CListCtrl* list_;
  CCxTextButton* ok_;
  CCxTextButton* cancel_;
  const std::vector<FileGroupRecord>* groups_ = nullptr;
  std::vector<QString> extensions_;
};

// The extension of a recording's file name: from its last '.' to the end,
// at most 63 characters; empty when the name has no '.'.
QString FileExtensionOf(const char* path);
