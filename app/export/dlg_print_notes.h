// The report's notes page: the picture chosen on the report page, a notes
// box and the Print and Exit buttons. It lives beside the report page
// (which owns it) as a window of its own on the right half of the screen.
#pragma once

#include <QDialog>
#include <QStringList>

class CCxButton;
class CCxTextButton;
class CDlgGetPicture;
class CWndImg;
class QTextEdit;

class CDlgPrintNotes : public QDialog {
 public:
  explicit CDlgPrintNotes(CDlgGetPicture* reportPage);

  void SetPicture(const QString& path);
  const QString& PicturePath() const { return picturePath_; }
  // The notes box's lines as it shows them (wrapped or broken).
  QStringList CollectNoteLines() const;

  QTextEdit* NotesBox() const { return notes_; }
  CCxTextButton* PrintButton() const { return print_; }
  CCxButton* ExitButton() const { return exit_; }
  CWndImg* PictureCell() const { return picture_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void CloseReport();

  CCxButton* exit_;
  CCxTextButton* print_;
  QTextEdit* notes_;
  CWndImg* picture_;
  CDlgGetPicture* reportPage_;
  QString picturePath_;
};
