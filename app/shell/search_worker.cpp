#include "app/shell/search_worker.h"

#include <cstring>

#include "app/shell/shell_messages.h"
#include "engine/kamu.h"

namespace {

constexpr int kFirstInputEvent = 1001;
constexpr int kLastInputEvent = 1016;

int OnDayFound(const DayRecord* day, void* user) {
  static_cast<SearchResults*>(user)->days.push_back(*day);
  return 0;
}

int OnFileGroupFound(const ChannelSetRecord* set, void* user) {
  InsertGroupByTime(static_cast<SearchResults*>(user)->groups, *set);
  return 0;
}

int OnEventFound(const EventRecord* event, void* user) {
  auto* results = static_cast<SearchResults*>(user);
  InsertEventByTime(results->events, *event);
  std::string name;
  if (event->code >= kFirstInputEvent && event->code <= kLastInputEvent) {
    const char* field = results->ioNames.names[event->code - kFirstInputEvent];
    name.assign(field, strnlen(field, kInputNameSize));
  }
  results->eventInputNames[event->code] = name;
  return 0;
}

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
        SearchFolder(results);
      },
      path);
}

bool CSearchWorker::StartFile(const std::string& file) {
  return Start(
      [file](SearchResults& results) {
        results.daySearch = true;
        SearchFile(file, results);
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
    std::shared_ptr<const SearchResults> snapshot = std::move(results);
    window_.Call([receive = receive_, generation, snapshot] { receive(generation, snapshot); });
    if (snapshot->daySearch) window_.Post(UM_DAYS_FOUND, generation, 0);
    window_.Post(UM_EVENTS_READY, generation, 0);
    window_.Post(UM_SEARCH_DONE, generation, 0);
  });
}

void CSearchWorker::SearchFolder(SearchResults& results) {
  const char* folder = results.path.c_str();
  results.accepted = _KAMU_CheckFolder(folder, nullptr, 0, 0, results.pluginName, &results.terminal,
                                       &results.ioNames) == 0;
  if (!results.accepted) return;
  if (results.daySearch) _KAMU_SearchDay(folder, results.pluginName, &results, &OnDayFound);
  // With day folders only the first one reported is searched.
  const char* where =
      results.daySearch && !results.days.empty() ? results.days.front().path : folder;
  _KAMU_SearchFile(where, results.pluginName, &results, &OnFileGroupFound);
  _KAMU_SearchEvent(where, results.pluginName, &results, &OnEventFound);
}

void CSearchWorker::SearchFile(const std::string& file, SearchResults& results) {
  results.accepted = _KAMU_CheckFile(file.c_str(), nullptr, 0, 0, results.pluginName,
                                     &results.terminal, &results.ioNames) == 0;
  if (!results.accepted) return;
  _KAMU_SearchMatchFile(file.c_str(), results.pluginName, &results, &OnFileGroupFound);
  _KAMU_SearchEvent(results.path.c_str(), results.pluginName, &results, &OnEventFound);
}
