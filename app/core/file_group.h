// The recordings of one period as the program keeps them, and the list
// operations of the recording search: insertion in time order, filtering by
// time range and event type, and the day-folder lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "plugins/framework/fenu_types.h"

struct FileGroupRecord {
  ChannelSetRecord set;
  char thumbnail[MAX_PATH];  // empty until the thumbnail pass writes it
  int32_t played;            // 1 once opened for playback
};
static_assert(sizeof(FileGroupRecord) == 4596 + 260 + 4);
static_assert(offsetof(FileGroupRecord, thumbnail) == 4596 &&
              offsetof(FileGroupRecord, played) == 4856);

// A recording's length in whole seconds, a part second counted whole:
// durations run from the first to the last picture, so 75 pictures at 25 a
// second last 2,960 ms, and the list, the bars and the convert box's range
// must still reach the second of the last picture.
inline int WholeSeconds(uint32_t durationMs) {
  return static_cast<int>((uint64_t{durationMs} + 999) / 1000);
}

// The set's paths, channels, count, start, duration, alarm flag and input
// names; thumbnail cleared, played 0.
void CopyFileGroupRecord(const ChannelSetRecord& source, FileGroupRecord& destination);

// Inserts before the first element that starts later; equal times keep the
// order of arrival.
void InsertGroupByTime(std::vector<FileGroupRecord>& groups, const ChannelSetRecord& set);
void InsertEventByTime(std::vector<EventRecord>& events, const EventRecord& event);

// Every event of events inside group's span [start, start + duration / 1000]
// in seconds sets codes[event code] = its second.
void CollectGroupEvents(const std::vector<EventRecord>& events, const FileGroupRecord& group,
                        std::map<int32_t, int64_t>& codes);

// The indices of the groups that pass both tests, in order. The time test applies when both
// ends are given (start <= group start <= end, whole seconds); the type test
// unless codes is empty or holds only -1 ("All"): a group passes when it has
// an event of one of the codes in its span.
std::vector<size_t> FilterFileGroups(const std::vector<FileGroupRecord>& groups,
                                     const std::vector<EventRecord>& events,
                                     const SYSTEMTIME* start, const SYSTEMTIME* end,
                                     const std::vector<int32_t>& codes);

// The path of the first day folder of that date; empty when none.
std::string FindDayFolder(const std::vector<DayRecord>& days, int year, int month, int day);
