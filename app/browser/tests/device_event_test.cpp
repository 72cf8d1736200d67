/*
 * Compares the events a folder search returns with those the test support lists for a prepared
 * medium. Both record types are reduced to the same tuple of time, kind and code, so plain
 * equality can compare them. The parameterised tests run once per log family, and a table of
 * folders and plug-in names fixes the result of each failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "app/browser/device_event_search.h"
#include "app/browser/tests/browser_test_support.h"

namespace {

using EventKey = std::tuple<int, int, int, int, int, int, int, int>;

// The day of the week and the milliseconds are left out, so records that differ only there count
// as equal.
EventKey Key(const SYSTEMTIME& t, int kind, int code) {
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, kind, code};
}

class DeviceEventTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { PrepareTest(); }
};

// Both log families of the recorders come back whole through the engine and
// the ASF/AVI plug-in.
TEST_P(DeviceEventTest, FindsEveryEventTheDeviceLogged) {
  const DeviceLogDay& day = DeviceLogMedium(GetParam());
  // Without this, an empty expectation would match a search that found nothing.
  ASSERT_FALSE(day.events.empty());
  std::vector<EventRecord> found;
  ASSERT_EQ(SearchDeviceEvents(day.folder, kDeviceLogPlugin, found), EventSearchResult::kDone);
  std::vector<EventKey> expected, actual;
  for (const DeviceEvent& e : day.events) expected.push_back(Key(e.time, e.kind, e.code));
  for (const EventRecord& e : found) actual.push_back(Key(e.time, e.kind, e.code));
  // Sorting makes the order irrelevant, but duplicates still count: an event logged once and found
  // twice leaves the vectors unequal.
  std::sort(expected.begin(), expected.end());
  std::sort(actual.begin(), actual.end());
  EXPECT_EQ(actual, expected);
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](auto& e) { return e.kind == 2; }));
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](auto& e) { return e.kind != 2; }));
}

// A medium's root folder holds day folders and no log of its own: the
// search goes one level down.
TEST_P(DeviceEventTest, AMediumsRootGivesTheEventsOfItsDayFolders) {
  const DeviceLogDay& day = DeviceLogMedium(GetParam());
  // The folder ends in a slash, so the first parent_path() only drops the slash and the second the
  // day: "/m/day/" becomes "/m/day", then "/m".
  const std::string root = std::filesystem::path(day.folder).parent_path().parent_path().string();
  std::vector<EventRecord> inDay, inRoot;
  ASSERT_EQ(SearchDeviceEvents(day.folder, kDeviceLogPlugin, inDay), EventSearchResult::kDone);
  ASSERT_EQ(SearchDeviceEvents(root + "/", kDeviceLogPlugin, inRoot), EventSearchResult::kDone);
  ASSERT_FALSE(inDay.empty());
  // These stay unsorted, so the root search must also keep the order of the day search.
  std::vector<EventKey> expected, actual;
  for (const EventRecord& e : inDay) expected.push_back(Key(e.time, e.kind, e.code));
  for (const EventRecord& e : inRoot) actual.push_back(Key(e.time, e.kind, e.code));
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(BothLogFamilies, DeviceEventTest, testing::Values("tesk", "pellam"));

TEST(DeviceEventSearchTest, AFailedSearchIsReportedAsOne) {
  PrepareTest();
  const std::string folder = NewFolder();
  std::ofstream(folder + "plain.txt") << "not a folder";
  struct Case {
    std::string folder;
    const char* plugin;
    EventSearchResult result;
  };
  // A name of 300 characters exceeds the usual 255-byte limit, so that case fails differently from
  // a missing folder.
  const Case cases[] = {
      {DeviceLogMedium("tesk").folder, "libfenu_nothing.so", EventSearchResult::kPluginFailed},
      {folder + "missing/", kDeviceLogPlugin, EventSearchResult::kUnreadable},
      {folder + "plain.txt", kDeviceLogPlugin, EventSearchResult::kUnreadable},
      {folder + std::string(300, 'a') + "/", kDeviceLogPlugin, EventSearchResult::kUnreadable},
      {folder, kDeviceLogPlugin, EventSearchResult::kDone},  // no logs: an empty list
  };
  for (const Case& c : cases) {
    std::vector<EventRecord> found;
    EXPECT_EQ(SearchDeviceEvents(c.folder, c.plugin, found), c.result) << c.folder;
    EXPECT_TRUE(found.empty()) << c.folder;
  }
}

}  // namespace
