/*
 * Tests the list of recording groups: insertion in time order, filtering by time range and event
 * type, and finding the folder of a day. Small builders make records that differ only in path,
 * start, length or code, and groups are compared by their first path. Filtering gives back
 * indices, so the tests look the groups up again before they compare.
 */
#include "app/core/file_group.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The fields follow the Windows order, with the day of the week before the day: 2013, 5, 3, 1 is
// Wednesday, 1 May 2013.
SYSTEMTIME At(int hour, int minute, int second) {
  return SYSTEMTIME{2013,
                    5,
                    3,
                    1,
                    static_cast<uint16_t>(hour),
                    static_cast<uint16_t>(minute),
                    static_cast<uint16_t>(second),
                    0};
}

// Fills just the first path, which must fit its array with the closing zero; the rest of the
// record stays zero.
ChannelSetRecord Set(const char* path, SYSTEMTIME start, uint32_t durationMs) {
  ChannelSetRecord set{};
  std::strcpy(set.paths[0], path);
  set.count = 1;
  set.start = start;
  set.durationMs = durationMs;
  return set;
}

EventRecord Event(SYSTEMTIME time, int code) {
  EventRecord event{};
  event.time = time;
  event.code = code;
  return event;
}

std::vector<std::string> Paths(const std::vector<FileGroupRecord>& groups) {
  std::vector<std::string> paths;
  for (const auto& g : groups) paths.emplace_back(g.set.paths[0]);
  return paths;
}

TEST(FileGroupTest, InsertedByStartTimeAndEqualTimesKeepTheirOrder) {
  std::vector<FileGroupRecord> groups;
  InsertGroupByTime(groups, Set("b", At(10, 0, 0), 1000));
  InsertGroupByTime(groups, Set("a", At(9, 0, 0), 1000));
  // b2 has the same start as b and came later, so it must land after b and not before it.
  InsertGroupByTime(groups, Set("b2", At(10, 0, 0), 1000));
  InsertGroupByTime(groups, Set("c", At(11, 0, 0), 1000));
  EXPECT_EQ(Paths(groups), (std::vector<std::string>{"a", "b", "b2", "c"}));
  // A group enters the list as not played and without a picture.
  EXPECT_EQ(groups[0].played, 0);
  EXPECT_EQ(groups[0].thumbnail[0], '\0');
}

TEST(FileGroupTest, FilterByTimeAndEventType) {
  std::vector<FileGroupRecord> groups;
  InsertGroupByTime(groups, Set("nine", At(9, 0, 0), 60000));
  InsertGroupByTime(groups, Set("ten", At(10, 0, 0), 60000));
  InsertGroupByTime(groups, Set("eleven", At(11, 0, 0), 60000));
  // Each group lasts 60000 ms, so nine spans 9:00:00 to 9:01:00 and ten ends at 10:01:00. An event
  // at that very second still counts as inside.
  const std::vector<EventRecord> events = {
      Event(At(9, 0, 30), 1001),   // inside nine
      Event(At(10, 1, 0), 1002),   // exactly at ten's end second
      Event(At(11, 5, 0), 1001)};  // after eleven
  // The range takes in its end: nine is over by 9:01 and drops out, while eleven starts exactly at
  // 11:00:00 and stays.
  const SYSTEMTIME from = At(9, 30, 0);
  const SYSTEMTIME to = At(11, 0, 0);
  // Null times mean no time test. An empty code list, or the single code -1, means no event test.
  // Otherwise one event of a listed type within the group's span is enough.
  struct Case {
    const SYSTEMTIME* start;
    const SYSTEMTIME* end;
    std::vector<int32_t> codes;
    std::vector<std::string> expected;
  };
  // In the last case both tests apply: nine has a 1001 but fails the range, eleven passes the
  // range but has no event, and ten passes through its 1002.
  const Case cases[] = {
      {nullptr, nullptr, {}, {"nine", "ten", "eleven"}},
      {&from, &to, {-1}, {"ten", "eleven"}},              // "All" with a range: the time test alone
      {&from, nullptr, {-1}, {"nine", "ten", "eleven"}},  // one end only: no time test
      {nullptr, nullptr, {1001}, {"nine"}},               // eleven's 1001 lies outside its span
      {nullptr, nullptr, {1002}, {"ten"}},
      {nullptr, nullptr, {1003}, {}},  // other types only: dropped
      {&from, &to, {1001, 1002}, {"ten"}},
  };
  for (const Case& c : cases) {
    std::vector<FileGroupRecord> passed;
    for (size_t i : FilterFileGroups(groups, events, c.start, c.end, c.codes))
      passed.push_back(groups[i]);
    EXPECT_EQ(Paths(passed), c.expected);
  }
  // Events alone produce nothing; without groups the result is empty.
  EXPECT_TRUE(FilterFileGroups({}, events, nullptr, nullptr, {}).empty());
}

TEST(FileGroupTest, DayFolderByDate) {
  std::vector<DayRecord> days(2);
  days[0] = DayRecord{2013, 5, 1, "/m/2013-05-01/"};
  days[1] = DayRecord{2013, 5, 2, "/m/2013-05-02/"};
  EXPECT_EQ(FindDayFolder(days, 2013, 5, 2), "/m/2013-05-02/");
  // A day that has no record gives an empty path, not the nearest day.
  EXPECT_EQ(FindDayFolder(days, 2013, 5, 3), "");
}

}  // namespace
