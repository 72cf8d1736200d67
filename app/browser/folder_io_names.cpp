/*
 * Lists a folder's recordings, opens the first few in turn with a short-lived player and copies
 * out their input names.
 */
#include "app/browser/folder_io_names.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/playback/gps_text.h"
#include "app/playback/kamuer.h"
#include "platform/window/offscreen_window.h"

namespace {

constexpr size_t kMaxFilesRead = 5;

}  // namespace

void ReadFolderIoNames(const char* pluginName, const std::string& folder, IONameBlock& names) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  std::vector<std::string> files;
  ListRecordingFiles(path, files);
  // The minimum keeps resize from adding empty paths: three files stay three, eight become five.
  files.resize(std::min(files.size(), kMaxFilesRead));
  // The player needs a window; it never shows what it draws there.
  OffscreenWindow window(0, 0, 40, 30);
  const HWND windows[] = {&window};
  const int channels[] = {0};
  for (const std::string& file : files) {
    CKamuer player;
    player.SetPluginName(pluginName);
    if (player.OpenFile({&file, 1}, channels, windows, false) != 0) continue;
    FileInfo info{};
    // Filled apart from names, so a failed read leaves the names found so far untouched.
    IONameBlock read{};
    if (player.GetFileInfo(info) && player.GetIONames(read))
      std::memcpy(names.names, read.names, sizeof names.names);
    player.CloseFile();
  }
}
