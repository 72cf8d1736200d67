/*
 * Builds the skin folder path from the program folder the platform layer reports.
 */
#include "app/ui/theme_folder.h"

#include "platform/core/paths.h"

std::string GetAppFolder() { return platform::ProgramFolder(); }

std::string GetThemeFolder() { return GetAppFolder() + "Theme/"; }
