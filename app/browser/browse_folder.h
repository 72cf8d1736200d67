// The folder chooser: file-system folders only, opened at an initial folder
// when that folder exists. Runs through the dialog seam.
#pragma once

#include <string>

class QWidget;

class CBrowseFolder {
 public:
  // The chosen folder, empty when cancelled; kept as GetPath. initial may be
  // null (the folder given last time, if any, is used).
  std::string Browse(const char* initial, QWidget* owner);

  const std::string& GetPath() const { return path_; }
  const std::string& GetInitialFolder() const { return initial_; }

 private:
  std::string path_;
  std::string initial_;
};
