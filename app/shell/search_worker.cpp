/*
 * Runs a search for a folder or a single file on a worker thread and hands the outcome to a
 * window. Both entry points boil down to a closure and a path for the shared start, which fills a
 * new result set, drops it if the search was stopped, and otherwise passes it on ahead of the
 * messages.
 */
#include "app/shell/search_worker.h"

#include "app/browser/recording_search.h"
#include "app/ui/shell_messages.h"

namespace {

// Keeps the slash: "/m/day/a.264" gives "/m/day/". A bare name gives an empty string, which Start
// refuses.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

CSearchWorker::CSearchWorker(PostHandle window, Receive receive)
    : window_(std::move(window)), receive_(std::move(receive)) {}

bool CSearchWorker::StartFolder(const std::string& folder, bool daySearch) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return Start(
      [daySearch](SearchResults& results) {
        results.daySearch = daySearch;
        CRecordingSearch::SearchFolder(results);
      },
      path);
}

bool CSearchWorker::StartFile(const std::string& file) {
  return Start(
      [file](SearchResults& results) {
        results.daySearch = true;
        CRecordingSearch::SearchFile(file, results);
      },
      FolderOf(file));
}

bool CSearchWorker::Start(std::function<void(SearchResults&)> search, const std::string& path) {
  if (path.empty()) return false;
  return worker_.Start([this, search = std::move(search), path](
                           uintptr_t generation, const std::function<bool()>& stopped) {
    auto results = std::make_shared<SearchResults>();
    results->path = path;
    search(*results);
    if (stopped()) return;
    // Const from here on, so the window's thread shares it without a lock.
    std::shared_ptr<const SearchResults> snapshot = std::move(results);
    window_.Call([receive = receive_, generation, snapshot] { receive(generation, snapshot); });
    if (snapshot->daySearch) window_.Post(UM_DAYS_FOUND, generation, 0);
    window_.Post(UM_EVENTS_READY, generation, 0);
    window_.Post(UM_SEARCH_DONE, generation, 0);
  });
}
