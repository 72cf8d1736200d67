// The about box: the product word with the program's version, a second line
// from the language file and an OK button.
#pragma once

#include "app/ui/dlg_popup_base.h"

class CCxTextButton;
class QLabel;

class CAboutDlg : public CDlgPopupBase {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  QString VersionLine() const;
  QString SecondLine() const;
  CCxTextButton* OkButton() const { return ok_; }

 private:
  CCxTextButton* ok_;
  QLabel* icon_;
  QLabel* version_;
  QLabel* second_;
};

// The program's version, "0.1.0"; empty when the build carries none.
QString ProgramFileVersion();
