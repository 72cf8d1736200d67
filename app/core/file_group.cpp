/*
 * Keeps groups and events in time order and picks groups out by time and event code. The insert
 * functions rely on lists that are already sorted, which holds when they are filled only through
 * them. FilterFileGroups returns indices into the caller's list, valid until that list changes,
 * and finds a group's events through CollectGroupEvents, so both use the same span.
 */
#include "app/core/file_group.h"

#include <algorithm>
#include <cstring>

#include "base/utility.h"

void CopyFileGroupRecord(const ChannelSetRecord& source, FileGroupRecord& destination) {
  ChannelSetRecord& set = destination.set;
  // Copies every slot whatever count says, so nothing of the destination's old paths remains
  // readable.
  for (int i = 0; i < kMaxSetMembers; ++i) {
    set.channels[i] = source.channels[i];
    // Up to and including the NUL; a path without one is cut to fit.
    const size_t length = strnlen(source.paths[i], MAX_PATH - 1);
    // At most MAX_PATH - 1 bytes are copied, leaving room for the NUL: 260 bytes without one
    // become 259 plus the NUL.
    std::memcpy(set.paths[i], source.paths[i], length);
    set.paths[i][length] = '\0';
  }
  set.count = source.count;
  set.start = source.start;
  set.durationMs = source.durationMs;
  set.alarm = source.alarm;
  set.ioNames = source.ioNames;
  destination.thumbnail[0] = '\0';
  destination.played = 0;
}

void InsertGroupByTime(std::vector<FileGroupRecord>& groups, const ChannelSetRecord& set) {
  FileGroupRecord group{};
  CopyFileGroupRecord(set, group);
  const auto later = std::find_if(groups.begin(), groups.end(), [&](const FileGroupRecord& g) {
    // The strict comparison passes over equal starts: a second 10:00 goes behind the first and
    // before 10:05.
    return CompareSystemTime(set.start, g.set.start) < 0;
  });
  groups.insert(later, group);
}

void InsertEventByTime(std::vector<EventRecord>& events, const EventRecord& event) {
  const auto later = std::find_if(events.begin(), events.end(), [&](const EventRecord& e) {
    return CompareSystemTime(event.time, e.time) < 0;
  });
  events.insert(later, event);
}

void CollectGroupEvents(const std::vector<EventRecord>& events, const FileGroupRecord& group,
                        std::map<int32_t, int64_t>& codes) {
  const int64_t start = SystemTimeToSeconds(group.set.start);
  // Both ends count. A start at second 100 with 2,960 ms gives 103 as the end, so an event at 103
  // is still inside.
  const int64_t end = start + WholeSeconds(group.set.durationMs);
  for (const EventRecord& event : events) {
    const int64_t t = SystemTimeToSeconds(event.time);
    // A code that occurs more than once keeps the second of its last event in list order.
    if (start <= t && t <= end) codes[event.code] = t;
  }
}

namespace {

bool TypeTestApplies(const std::vector<int32_t>& codes) {
  // Only a lone -1 switches the test off; next to other codes it is compared like them.
  return !codes.empty() && !(codes.size() == 1 && codes.front() == -1);
}

bool HasEventOf(const std::vector<EventRecord>& events, const FileGroupRecord& group,
                const std::vector<int32_t>& codes) {
  std::map<int32_t, int64_t> found;
  CollectGroupEvents(events, group, found);
  return std::any_of(codes.begin(), codes.end(), [&](int32_t c) { return found.count(c) > 0; });
}

}  // namespace

std::vector<size_t> FilterFileGroups(const std::vector<FileGroupRecord>& groups,
                                     const std::vector<EventRecord>& events,
                                     const SYSTEMTIME* start, const SYSTEMTIME* end,
                                     const std::vector<int32_t>& codes) {
  std::vector<size_t> out;
  for (size_t i = 0; i < groups.size(); ++i) {
    const FileGroupRecord& group = groups[i];
    if (start && end) {
      const int64_t t = SystemTimeToSeconds(group.set.start);
      // Only the group's start is tested, so a recording that begins before the range and runs
      // into it is left out.
      if (t < SystemTimeToSeconds(*start) || t > SystemTimeToSeconds(*end)) continue;
    }
    if (TypeTestApplies(codes) && !HasEventOf(events, group, codes)) continue;
    out.push_back(i);
  }
  return out;
}

std::string FindDayFolder(const std::vector<DayRecord>& days, int year, int month, int day) {
  for (const DayRecord& d : days) {
    if (d.year == year && d.month == month && d.day == day)
      return std::string(d.path, strnlen(d.path, MAX_PATH));
  }
  return {};
}
