// The three places the main program keeps its files: the program's folder
// (read-only data shipped beside the executable), the per-user
// configuration folder and the per-user data folder.
#pragma once

#include <string>

struct AppFolders {
  // Each ends with '/'.
  std::string program;  // GetModuleFolder()
  std::string config;   // <config folder>/APP_NAME/: settings, per-user copies of shipped files
  std::string data;     // <data folder>/Player/: operate log, remembered password

  // The folders of the running program for the current user (not created).
  static AppFolders Default();
};

// Creates folder (ending with '/') and every missing folder above it with
// mode 0700, and makes an existing folder 0700; true when it exists in the
// end.
bool CreatePrivateFolder(const std::string& folder);
