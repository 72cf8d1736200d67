#include "app/browser/thumbnail_pass.h"

#include <unistd.h>

#include <cstring>

#include "app/core/shell_utility.h"
#include "app/playback/kamuer.h"
#include "platform/window/offscreen_window.h"

namespace {

bool FileExists(const std::string& path) {
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

// The first member's first picture in a new temporary bitmap; empty when the
// group does not open or gives no picture.
std::string MakeThumbnail(const FileGroupRecord& group, const char* pluginName) {
  if (group.set.count < 1) return {};
  const std::string first(group.set.paths[0], strnlen(group.set.paths[0], MAX_PATH));
  // The player draws where nobody looks; only the bitmap is wanted.
  OffscreenWindow window(0, 0, 40, 30);
  const HWND windows[] = {&window};
  CKamuer player;
  player.SetPluginName(pluginName);
  if (player.OpenFile({&first, 1}, {group.set.channels, 1}, windows, false) != 0) return {};
  std::string path = MakeTempBmpPath("preview");
  if (!path.empty() && !player.GetFirstFrameBmp(path)) {
    unlink(path.c_str());
    path.clear();
  }
  player.CloseFile();
  return path;
}

}  // namespace

std::string ThumbnailPath(const FileGroupRecord& group) {
  return std::string(group.thumbnail, strnlen(group.thumbnail, sizeof group.thumbnail));
}

int GenerateThumbnails(const ThumbnailJob& job, const std::function<bool()>& stopped,
                       const ThumbnailReport& report) {
  int done = 0;
  for (const FileGroupRecord& group : job.groups) {
    if (stopped()) break;
    const std::string own = ThumbnailPath(group);
    if (FileExists(own)) {
      report(done, own, false);
    } else if (const std::string made = MakeThumbnail(group, job.pluginName); !made.empty()) {
      report(done, made, true);
    }
    ++done;
  }
  return done;
}
