/*
 * Builds a fixed-size box once in its constructor, with positions given in dialog units and
 * converted to pixels. The labels themselves hold the texts, and the two line getters read them
 * back.
 */
#include "app/shell/about_dlg.h"

#include <QLabel>

#include "app/ui/cx_text_button.h"
#include "app/ui/dialog_units.h"
#include "app/ui/global_font.h"
#include "app/ui/path_manager.h"
#include "app/ui/ui_text.h"

QString ProgramFileVersion() { return QStringLiteral(TARNVIEW_VERSION); }

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDlgPopupBase(parent),
      ok_(new CCxTextButton(this)),
      icon_(new QLabel(this)),
      version_(new QLabel(this)),
      second_(new QLabel(this)) {
  resize(DialogSize(187, 86));
  setWindowTitle(UiText(10201));
  ok_->SetImages({}, {});
  // Only the corner comes from the converted rectangle; move leaves the button's size as it is.
  ok_->move(DialogRect(130, 65, 50, 14).topLeft());
  ok_->SetText(UiText(10001));
  connect(ok_, &CCxTextButton::clicked, this, &QDialog::accept);
  // If the picture can't be loaded, the pixmap is null and the label stays blank.
  icon_->setPixmap(
      QPixmap(QString::fromStdString(CPathManager::Instance().GetCommonFolder()) + "tarnview.png"));
  icon_->setGeometry(DialogRect(17, 38, 32, 32));
  const QFont& font = CGlobalFont::Instance().GetNormalFont();
  for (QLabel* label : {version_, second_}) label->setFont(font);
  version_->setGeometry(DialogRect(63, 33, 117, 8));
  second_->setGeometry(DialogRect(62, 47, 118, 8));
  version_->setText("Player " + ProgramFileVersion());
  second_->setText(UiText(10203));
}

QString CAboutDlg::VersionLine() const { return version_->text(); }
QString CAboutDlg::SecondLine() const { return second_->text(); }
