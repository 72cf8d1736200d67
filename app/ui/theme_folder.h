// Where the program finds the files it ships beside itself.
#pragma once

#include <string>

// The program's folder, ending with '/'.
std::string GetAppFolder();
// The folder of the skin pictures of the program's windows: the program's
// folder followed by "Theme/".
std::string GetThemeFolder();
