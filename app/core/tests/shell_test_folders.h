// Per-test folders for the shell's classes: a program folder holding a copy
// of the shipped data, and empty per-user configuration and data folders.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/core/app_folders.h"

class ShellTestFolders {
 public:
  explicit ShellTestFolders(bool withShippedData = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "shell-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs a writable buffer and not a literal.
    root_ = mkdtemp(pattern.data());
    // Each path ends in a slash, as callers append file names directly. Only the program folder is
    // created here; the other two are left to the code under test.
    folders_ = {root_ + "/program/", root_ + "/config/APP_NAME/", root_ + "/data/Player/"};
    std::filesystem::create_directories(folders_.program);
    if (withShippedData)
      std::filesystem::copy(std::string(TARNVIEW_SOURCE_DIR) + "/app/core/data", folders_.program,
                            std::filesystem::copy_options::recursive);
  }
  ~ShellTestFolders() { std::filesystem::remove_all(root_); }
  // A copy would delete the same tree a second time, while the other object still uses it.
  ShellTestFolders(const ShellTestFolders&) = delete;
  ShellTestFolders& operator=(const ShellTestFolders&) = delete;

  const AppFolders& folders() const { return folders_; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  AppFolders folders_;
};

// A file that cannot be opened gives an empty string.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text can be read back on
  // return.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}
