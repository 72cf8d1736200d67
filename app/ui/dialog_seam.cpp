/*
 * Runs modal boxes either for real or through an installed answerer, and builds the file and
 * folder choosers on top of that switch. A file-local pointer holds the innermost CDialogAnswer;
 * each one remembers its predecessor and puts it back when destroyed, so answers must end in the
 * reverse order of their creation. The choosers share one path: make the dialog, set its mode, run
 * it through RunModal and read the selection.
 */
#include "app/ui/dialog_seam.h"

#include <QDialog>
#include <QFileDialog>
#include <memory>

namespace {

CDialogAnswer* g_answer = nullptr;

// Built-in (not desktop) choosers, so that an answerer can fill them.
QFileDialog* MakeChooser(QWidget* parent, const QString& start, const QString& filter) {
  auto* chooser = new QFileDialog(parent, QString(), start, filter);
  chooser->setOption(QFileDialog::DontUseNativeDialog);
  // The callers hold the chooser in a unique_ptr, so Qt must not delete it on close as well.
  chooser->setAttribute(Qt::WA_DeleteOnClose, false);
  return chooser;
}

QStringList RunChooser(QFileDialog& chooser) {
  if (RunModal(chooser) != QDialog::Accepted) return {};
  return chooser.selectedFiles();
}

}  // namespace

CDialogAnswer::CDialogAnswer(DialogAnswerer answerer)
    : answerer_(std::move(answerer)), previous_(g_answer) {
  g_answer = this;
}

CDialogAnswer::~CDialogAnswer() { g_answer = previous_; }

int RunModal(QDialog& box) {
  if (!g_answer) return box.exec();
  // Counted before the call, so an answerer that reads Count() finds its own box included.
  ++g_answer->count_;
  return g_answer->answerer_(box);
}

QStringList ChooseOpenFiles(QWidget* parent, const QString& folder, const QString& filter) {
  std::unique_ptr<QFileDialog> chooser(MakeChooser(parent, folder, filter));
  chooser->setFileMode(QFileDialog::ExistingFiles);
  return RunChooser(*chooser);
}

QString ChooseFolder(QWidget* parent, const QString& folder) {
  std::unique_ptr<QFileDialog> chooser(MakeChooser(parent, folder, QString()));
  chooser->setFileMode(QFileDialog::Directory);
  chooser->setOption(QFileDialog::ShowDirsOnly);
  const QStringList chosen = RunChooser(*chooser);
  return chosen.isEmpty() ? QString() : chosen.front();
}

QString ChooseSaveFile(QWidget* parent, const QString& path, const QString& filter,
                       const QString& suffix) {
  std::unique_ptr<QFileDialog> chooser(MakeChooser(parent, path, filter));
  chooser->setAcceptMode(QFileDialog::AcceptSave);
  chooser->setDefaultSuffix(suffix);
  chooser->setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList chosen = RunChooser(*chooser);
  return chosen.isEmpty() ? QString() : chosen.front();
}
