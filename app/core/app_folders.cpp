/*
 * Joins fixed subfolder names to the platform's base folders, and leaves making a folder private
 * to the platform layer.
 */
#include "app/core/app_folders.h"

#include "base/utility.h"
#include "platform/core/paths.h"

AppFolders AppFolders::Default() {
  return AppFolders{GetModuleFolder(), platform::ConfigFolder() + "/APP_NAME/",
                    platform::DataFolder() + "/Player/"};
}

bool CreatePrivateFolder(const std::string& folder) {
  return platform::CreatePrivateFolders(folder);
}
