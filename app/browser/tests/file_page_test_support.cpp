/*
 * Builds file group records and times from plain numbers, and runs one real folder search whose
 * result the callers share.
 */
#include "app/browser/tests/file_page_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/browser/recording_search.h"
#include "app/browser/tests/browser_test_support.h"

SYSTEMTIME MakeTime(int year, int month, int day, int hour, int minute, int second) {
  // Zeroed first, so the fields without a parameter, the weekday and the milliseconds, stay 0.
  SYSTEMTIME time{};
  time.wYear = static_cast<uint16_t>(year);
  time.wMonth = static_cast<uint16_t>(month);
  time.wDay = static_cast<uint16_t>(day);
  time.wHour = static_cast<uint16_t>(hour);
  time.wMinute = static_cast<uint16_t>(minute);
  time.wSecond = static_cast<uint16_t>(second);
  return time;
}

FileGroupRecord MakeGroup(const std::string& firstPath, const SYSTEMTIME& start,
                          uint32_t durationMs, int alarm, int ioNames, int members) {
  // The zeroed record also ends the path: a long one is cut at MAX_PATH - 1 characters.
  FileGroupRecord group{};
  std::strncpy(group.set.paths[0], firstPath.c_str(), MAX_PATH - 1);
  for (int m = 0; m < members; ++m) group.set.channels[m] = m;
  group.set.count = members;
  group.set.start = start;
  group.set.durationMs = durationMs;
  group.set.alarm = alarm;
  group.set.ioNames.count = ioNames;
  return group;
}

const SearchResults& SearchedMedium() {
  static SearchResults results;
  // The path doubles as the mark that the search has run, so later calls return the same object
  // without another search.
  if (!results.path.empty()) return results;
  results.path = DeviceLogMedium("tesk").folder;
  CRecordingSearch::SearchFolder(results);
  EXPECT_TRUE(results.accepted);
  return results;
}
