// The one way the program runs a modal box. Every box that waits for the
// user (message box, login, settings, password prompt, file and folder
// choosers, print and save dialogs) goes through RunModal, never through
// QDialog::exec() directly.
//
// Use in tests: install a CDialogAnswer for the scope of the test. While one
// is installed, RunModal shows nothing and never blocks: it hands the box to
// the answerer, which may fill the box's fields, show it and click it with
// QTest, and returns the result the box is to give (QDialog::Accepted,
// IDOK, ...). Answers nest; the innermost one answers.
//
//   CDialogAnswer answer([](QDialog& box) {
//     static_cast<CDlgLogin&>(box).SetFields("guest", "secret");
//     return QDialog::Accepted;  // or any result code the box gives
//   });
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

using DialogAnswerer = std::function<int(QDialog& box)>;

// Runs the box modally (or hands it to the installed answerer) and returns
// its result.
int RunModal(QDialog& box);

// Answers every box run while it lives (GUI thread only).
class CDialogAnswer {
 public:
  explicit CDialogAnswer(DialogAnswerer answerer);
  ~CDialogAnswer();
  CDialogAnswer(const CDialogAnswer&) = delete;
  CDialogAnswer& operator=(const CDialogAnswer&) = delete;

  // How many boxes this answer has been given.
  int Count() const { return count_; }

 private:
  DialogAnswerer answerer_;
  CDialogAnswer* previous_;
  int count_ = 0;

  friend int RunModal(QDialog& box);
};

// The file and folder choosers, through RunModal. Empty results when the
// user cancels. Filters are in the Qt form ("record file (*.avi);;...").
QStringList ChooseOpenFiles(QWidget* parent, const QString& folder, const QString& filter);
QString ChooseFolder(QWidget* parent, const QString& folder);
// The save chooser adds suffix (no dot) to a name typed without one and
// leaves the question before replacing a file to the caller.
QString ChooseSaveFile(QWidget* parent, const QString& path, const QString& filter,
                       const QString& suffix);
