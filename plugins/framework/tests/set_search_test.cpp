/*
 * Checks how recordings are grouped into sets of channels that play together, how day folders are
 * found and how a folder is probed. Each set test writes small recordings into a folder of its
 * own, runs the search through the exports and compares the channel lists that the callback
 * gathered. Channel, date and time come from the arguments of WriteRecording, while its text
 * argument steers what opening the recording yields, such as a duration or a failure. The later
 * tests cover day folder names and the folder check, which succeeds once a recording probes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/framework/fenu_exports.h"
#include "plugins/framework/tests/test_policy.h"

namespace fs = std::filesystem;

namespace {

// The fields of a reported set that the tests compare, copied out of the callback's record.
struct SetSummary {
  std::vector<int> channels;
  std::string start;  // "YYYYMMDD_HHMMSS"
  uint32_t durationMs;
  int alarm;
  std::string firstName;
};

// Callback that appends one summary to the vector behind user, which must hold SetSummary.
// Returning 0 lets the search go on to the next set.
int CollectSet(const ChannelSetRecord* set, void* user) {
  // Without any names the first entry is not read and firstName stays empty.
  SetSummary s{{}, {}, set->durationMs, set->alarm, set->ioNames.count ? set->ioNames.names[0] : ""};
  for (int i = 0; i < set->count; ++i) s.channels.push_back(set->channels[i]);
  char start[32];
  std::snprintf(start, sizeof(start), "%04u%02u%02u_%02u%02u%02u", set->start.wYear, set->start.wMonth,
                set->start.wDay, set->start.wHour, set->start.wMinute, set->start.wSecond);
  s.start = start;
  static_cast<std::vector<SetSummary>*>(user)->push_back(s);
  return 0;
}

class SetSearch : public testing::Test {
 protected:
  // The running test's name is part of the path, so one test's recordings cannot join the sets of
  // another. The initialiser runs when the fixture is built for that test.
  fs::path day = fs::path(getenv("HOME")) / testing::UnitTest::GetInstance()->current_test_info()->name() /
                 "2013-01-02";

  std::vector<SetSummary> Search() {
    std::vector<SetSummary> sets;
    // The search gets the folder with a trailing slash.
    EXPECT_EQ(FENU_SearchFile((day.string() + "/").c_str(), &sets, CollectSet), 0);
    return sets;
  }
  std::vector<std::vector<int>> Channels(const std::vector<SetSummary>& sets) {
    std::vector<std::vector<int>> out;
    for (const SetSummary& s : sets) out.push_back(s.channels);
    return out;
  }
};

using Groups = std::vector<std::vector<int>>;

// Channel 2 starts two seconds after the first member and joins. Channel 3 starts only three
// seconds after channel 2 but five after the first, so the distance is not taken from the latest
// member.
TEST_F(SetSearch, SecondPassTakesStartsWithinThreeSeconds) {
  WriteRecording(day, 0, "20130102", "100000", "duration=1000");
  WriteRecording(day, 1, "20130102", "100000", "duration=1000");
  WriteRecording(day, 2, "20130102", "100002", "duration=1000");
  WriteRecording(day, 3, "20130102", "100005", "duration=1000");
  EXPECT_EQ(Channels(Search()), (Groups{{0, 1, 2}, {3}}));
}

// The starts are one second apart and would fit one set, but the channel is already taken, so the
// second recording opens a set of its own.
TEST_F(SetSearch, OneChannelJoinsASetOnce) {
  WriteRecording(day, 0, "20130102", "100000", "duration=1000");
  WriteRecording(day, 0, "20130102", "100001", "duration=1000");
  EXPECT_EQ(Channels(Search()), (Groups{{0}, {0}}));
}

// Six equal starts fill a set with four, and the remaining two form the next.
TEST_F(SetSearch, AtMostFourMembersBySetInListOrder) {
  for (int ch = 0; ch < 6; ++ch) WriteRecording(day, ch, "20130102", "100000", "duration=1000");
  EXPECT_EQ(Channels(Search()), (Groups{{0, 1, 2, 3}, {4, 5}}));
}

TEST_F(SetSearch, SameTimeOnAnotherDateIsAnotherPeriod) {
  WriteRecording(day, 0, "20130102", "100000", "duration=1000");
  WriteRecording(day, 1, "20130103", "100000", "duration=1000");
  WriteRecording(day, 2, "20130102", "235959", "duration=1000");
  WriteRecording(day, 3, "20130103", "000001", "duration=1000");  // two seconds after midnight
  // Channels 2 and 3 are two seconds apart across midnight and belong together. Sets do not come
  // in order of start: channel 1 starts on the 3rd, yet precedes the pair that starts on the 2nd.
  EXPECT_EQ(Channels(Search()), (Groups{{0}, {1}, {2, 3}}));
}

TEST_F(SetSearch, SetWithAMemberThatDoesNotOpenIsDropped) {
  WriteRecording(day, 0, "20130102", "100000", "duration=0");  // the second member must settle the set
  WriteRecording(day, 1, "20130102", "100000", "broken");
  WriteRecording(day, 2, "20130102", "110000", "duration=1000");
  // Channel 0 goes with its broken partner and is not reported alone; the later set is unaffected.
  EXPECT_EQ(Channels(Search()), (Groups{{2}}));
}

// The first member opens but has no duration, so duration, alarm, start and names all come from
// the second, as the start of 10:00:01 shows.
TEST_F(SetSearch, EmptyFirstMemberLeavesTheFactsToTheNext) {
  WriteRecording(day, 0, "20130102", "100000", "duration=0");
  WriteRecording(day, 1, "20130102", "100001", "duration=4000 names", true);
  const std::vector<SetSummary> sets = Search();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].durationMs, 4000u);
  EXPECT_EQ(sets[0].alarm, 1);
  EXPECT_EQ(sets[0].start, "20130102_100001");
  EXPECT_EQ(sets[0].firstName, "01_A.tst");
}

// Channel 1 starts exactly three seconds later and still joins, so the limit is inclusive. The
// recording an hour earlier and the one at the same time on the next day stay out.
TEST_F(SetSearch, MatchFileReportsTheSetOfThatRecordingOnly) {
  WriteRecording(day, 0, "20130102", "090000", "duration=1000");
  const fs::path target = WriteRecording(day, 0, "20130102", "100000", "duration=1000");
  WriteRecording(day, 1, "20130102", "100003", "duration=1000");
  WriteRecording(day, 2, "20130103", "100000", "duration=1000");
  std::vector<SetSummary> sets;
  EXPECT_EQ(FENU_SearchMatchFile(target.c_str(), &sets, CollectSet), 0);
  EXPECT_EQ(Channels(sets), (Groups{{0, 1}}));
}

// A path of 259 bytes still fits the set's buffer with its end; one of 260
// does not.
TEST_F(SetSearch, PathsLongerThanTheBufferAreSkipped) {
  const size_t name = std::string("/CH1_20130102_100000.tst").size();
  // The last - 1 is for the slash that /= adds. The folder becomes 235 characters long, and the 24
  // of the name make 259; channel 10 has one digit more and reaches 260. The path under HOME must
  // be short enough for the subtraction not to wrap.
  day /= std::string(MAX_PATH - 1 - name - day.string().size() - 1, 'x');
  const fs::path fits = WriteRecording(day, 1, "20130102", "100000", "duration=1000");
  const fs::path over = WriteRecording(day, 10, "20130102", "110000", "duration=1000");
  ASSERT_EQ(fits.string().size(), MAX_PATH - 1u);
  ASSERT_EQ(over.string().size(), size_t{MAX_PATH});
  const std::vector<SetSummary> sets = Search();
  EXPECT_EQ(Channels(sets), (Groups{{1}}));
}

// Year, month and day need four, two and two digits, and text after them is accepted. Years end at
// 2050 and months run from 1 to 12, but the day is not checked against the month: 2012-02-31
// passes.
TEST(ParseDayFolderName, AcceptsDatesWithinRange) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"2012-05-06", true}, {"2012-05-06x", true}, {"2012-02-31", true},  {"2050-12-31-y", true},
               {"12-05-06", false},  {"2012-5-06", false},  {"2051-01-01", false}, {"2012-13-01", false},
               {"2012-00-10", false}, {"2012-05-6", false}, {"2012-05", false},    {"20a2-05-06", false},
               {"", false},           {"---", false}};
  for (const Case& c : cases) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(CRecSearch::ParseDayFolderName(c.name, &y, &m, &d), c.ok) << c.name;
  }
}

// Joins date and path into one string, with month and day unpadded, so 2012-05-06 reads 2012/5/6.
int CollectDay(const DayRecord* day, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(day->year) + "/" +
                                                         std::to_string(day->month) + "/" +
                                                         std::to_string(day->day) + " " + day->path);
  return 0;
}

TEST(SearchDay, ReportsDayFoldersOnly) {
  const fs::path root = fs::path(getenv("HOME")) / "medium";
  for (const char* name : {"2012-05-06", "2012-05-07x", "12-05-06", "2051-01-01", "2012-13-01", "music"})
    fs::create_directories(root / name);
  // Its name is a valid date, so only its being a file can keep it out of the result.
  std::ofstream(root / "2012-01-01") << "a file, not a day folder";
  std::vector<std::string> days;
  EXPECT_EQ(FENU_SearchDay(root.c_str(), &days, CollectDay), 0);
  const std::string r = root.string();
  EXPECT_EQ(days, (std::vector<std::string>{"2012/5/6 " + r + "/2012-05-06/", "2012/5/7 " + r + "/2012-05-07x/"}));
  // A folder that does not exist is no error for the day search, merely one without days.
  EXPECT_EQ(FENU_SearchDay((r + "/missing/").c_str(), &days, CollectDay), 0);
}

// Runs the folder check on a root of the test's own; 0 means that a recording in it probed.
class CheckFolder : public testing::Test {
 protected:
  fs::path root = fs::path(getenv("HOME")) / testing::UnitTest::GetInstance()->current_test_info()->name();
  int Check() {
    TerminalInfo terminal;
    IONameBlock names;
    // Lets a test check an empty root, so that its failure is not due to a missing folder.
    fs::create_directories(root);
    return FENU_CheckFolder((root.string() + "/").c_str(), nullptr, 0, 1, &terminal, &names);
  }
};

// The same recording is missed under music and found under a date name, so the folder's name
// decides.
TEST_F(CheckFolder, EntersDayFoldersOnly) {
  WriteRecording(root / "music", 0, "20130102", "100000", "duration=1000");
  EXPECT_EQ(Check(), 1);
  WriteRecording(root / "2013-01-02", 0, "20130102", "100000", "duration=1000");
  EXPECT_EQ(Check(), 0);
}

// An empty folder and one whose sole recording does not open give the same failure.
TEST_F(CheckFolder, FailsWhenNothingProbes) {
  EXPECT_EQ(Check(), 1);
  WriteRecording(root, 0, "20130102", "100000", "broken");
  EXPECT_EQ(Check(), 1);
}

// The good recording lies in a folder without a date name, reachable only through a link that has
// one. A result of 1 shows that the link was not followed, and returning at all shows that the
// loop was not either.
TEST_F(CheckFolder, DoesNotFollowLinks) {
  fs::create_directories(root / "2013-01-02");
  fs::create_directory_symlink(root, root / "2013-01-02" / "2013-01-03");  // a loop
  fs::create_directories(root / "elsewhere");
  WriteRecording(root / "elsewhere", 0, "20130102", "100000", "duration=1000");
  fs::create_directory_symlink(root / "elsewhere", root / "2013-01-04");
  EXPECT_EQ(Check(), 1);
}

TEST_F(CheckFolder, CheckFileFillsTheOutputs) {
  const fs::path file = WriteRecording(root, 3, "20130102", "100000", "duration=1 names");
  TerminalInfo terminal;
  IONameBlock names{};
  EXPECT_EQ(FENU_CheckFile(file.c_str(), nullptr, 0, 1, &terminal, &names), 0);
  EXPECT_EQ(names.count, 1);
  // Both outputs are optional; the check succeeds with null for each.
  EXPECT_EQ(FENU_CheckFile(file.c_str(), nullptr, 0, 1, nullptr, nullptr), 0);
  EXPECT_EQ(FENU_CheckFile((root / "other.txt").c_str(), nullptr, 0, 1, &terminal, &names), 1);
}

}  // namespace
