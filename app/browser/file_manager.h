// Showing a file in the desktop's file manager.
#pragma once

#include <string>

// Asks the file manager over D-Bus (org.freedesktop.FileManager1) to show
// the file selected; without such a service, opens the file's folder with
// the desktop's handler for folders. No command line is ever built. True
// when one of the two was accepted.
bool ShowInFileManager(const std::string& path);
