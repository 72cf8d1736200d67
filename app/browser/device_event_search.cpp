/*
 * Collects event records from a folder through a plug-in callback, and filters and formats them
 * for display. SearchDeviceEvents tries the folder itself and goes one level down when that adds
 * nothing.
 */
#include "app/browser/device_event_search.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/utility.h"
#include "engine/kamu.h"

namespace {

int AppendEvent(const EventRecord* event, void* user) {
  static_cast<std::vector<EventRecord>*>(user)->push_back(*event);
  return 0;
}

// The plug-in reports an unreadable folder as one without logs; the page
// tells the two apart.
bool CanListFolder(const std::string& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  return dir != nullptr;
}

// The folders right below folder (not through links), by name, each with a
// trailing '/'.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A separate error code keeps a failed test of one entry apart from the iterator's; such an
    // entry counts as no folder.
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
      folders.push_back(entry.path().string() + "/");
  }
  // Directory iteration has no fixed order, so sorting makes the event order repeatable.
  std::sort(folders.begin(), folders.end());
  return folders;
}

}  // namespace

EventSearchResult SearchDeviceEvents(const std::string& folder, const char* plugin,
                                     std::vector<EventRecord>& events) {
  // MAX_PATH counts the terminating null, so a path of exactly that length is refused too.
  if (folder.empty() || folder.size() >= MAX_PATH || !CanListFolder(folder))
    return EventSearchResult::kUnreadable;
  // Growth is compared, not emptiness, since events may hold earlier results.
  const size_t before = events.size();
  if (_KAMU_SearchEvent(folder.c_str(), plugin, &events, &AppendEvent) != 0)
    return EventSearchResult::kPluginFailed;
  if (events.size() > before) return EventSearchResult::kDone;
  // A medium's root folder holds no log itself; its day folders do.
  for (const std::string& day : SubFolders(folder)) {
    if (day.size() >= MAX_PATH) continue;
    // A failure here leaves the events of the day folders before it in the vector.
    if (_KAMU_SearchEvent(day.c_str(), plugin, &events, &AppendEvent) != 0)
      return EventSearchResult::kPluginFailed;
  }
  return EventSearchResult::kDone;
}

bool EventPassesFilter(const EventRecord& event, const EventFilter& filter) {
  const bool kind_shown = (event.kind == 1 && filter.operate) ||
                          (event.kind == 2 && filter.alarm) || (event.kind == 3 && filter.system);
  if (!kind_shown) return false;
  // Testing for "not earlier" on both sides keeps the ends inside: an event at 06:10:00 passes a
  // range that starts or ends at 06:10:00.
  return !filter.hasRange || (CompareSystemTime(event.time, filter.start) != -1 &&
                              CompareSystemTime(filter.end, event.time) != -1);
}

QString FormatEventTime(const SYSTEMTIME& time) {
  return QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay,
                           time.wHour, time.wMinute, time.wSecond);
}
