/*
 * Runs a modal folder chooser and returns the pick as a string, remembering the starting folder
 * between calls.
 */
#include "app/browser/browse_folder.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/ui/dialog_seam.h"
#include "app/ui/ui_text.h"

namespace {

constexpr int kTextTitle = 10101;

}  // namespace

std::string CBrowseFolder::Browse(const char* initial, QWidget* owner) {
  if (initial) initial_ = initial;
  const QString start = QString::fromStdString(initial_);
  QFileDialog chooser(owner, UiText(kTextTitle));
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  // A start folder that is gone is skipped, and the chooser opens at its own default.
  if (!start.isEmpty() && QFileInfo(start).isDir()) chooser.setDirectory(start);
  // Cleared first so that a cancel cannot return the previous pick.
  path_.clear();
  if (RunModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
    path_ = chooser.selectedFiles().front().toStdString();
  return path_;
}
