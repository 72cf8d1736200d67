/*
 * Runs the engine's check on a folder or file and, once that accepts it, the searches, which hand
 * each find to a callback. The SearchResults object passes through the engine as the untyped user
 * pointer, and the callbacks cast it back to fill days, groups and events. A refused path is not
 * searched at all.
 */
#include "app/browser/recording_search.h"

#include <cstring>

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
  // Codes 1001 to 1016 map to indexes 0 to 15, so 1003 reads names[2]. strnlen keeps the read
  // inside a field that has no terminator.
  if (event->code >= kFirstInputEvent && event->code <= kLastInputEvent) {
    const char* field = results->ioNames.names[event->code - kFirstInputEvent];
    name.assign(field, strnlen(field, kInputNameSize));
  }
  // A code outside that range is entered too, with an empty name.
  results->eventInputNames[event->code] = name;
  return 0;
}

}  // namespace

void CRecordingSearch::SearchFolder(SearchResults& results) {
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

void CRecordingSearch::SearchFile(const std::string& file, SearchResults& results) {
  results.accepted = _KAMU_CheckFile(file.c_str(), nullptr, 0, 0, results.pluginName,
                                     &results.terminal, &results.ioNames) == 0;
  if (!results.accepted) return;
  _KAMU_SearchMatchFile(file.c_str(), results.pluginName, &results, &OnFileGroupFound);
  // The events come from results.path, not from file, so the caller must set it beforehand.
  _KAMU_SearchEvent(results.path.c_str(), results.pluginName, &results, &OnEventFound);
}
