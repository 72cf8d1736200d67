/*
 * Runs folder and file searches on a CSearchWorker and checks what reaches the GUI side. The
 * worker hands its results to the callback given at construction and posts messages to the sink,
 * so a test starts a search, pumps events until UM_SEARCH_DONE is the last message and then reads
 * the results. The messages carry the generation of their search, which tells a current search
 * from a stopped one. Before a second search the sink must be cleared, or the old UM_SEARCH_DONE
 * ends the wait at once.
 */
#include "app/shell/search_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/ui/shell_messages.h"
#include "app/ui/tests/qt_app.h"
#include "base/utility.h"
#include "engine/kamu.h"
#include "tests/support/program_test_support.h"

namespace {

class SearchWorkerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { _KAMU_Initialize(); }
  static void TearDownTestSuite() { _KAMU_UnInitialize(); }

  // The order of the members matters: the worker is declared last, so it is destroyed first, while
  // the results, the guard and the sink its callback and messages use still exist.
  MessageSink sink;
  CPostGuard guard{&sink};
  std::shared_ptr<const SearchResults> results;
  // Starts at a count that no search here reaches, so the later check for 0 passes only if the
  // callback really ran.
  size_t messages_when_taken = 99;
  CSearchWorker worker{guard.Handle(), [this](uintptr_t, std::shared_ptr<const SearchResults> r) {
                         results = std::move(r);
                         messages_when_taken = sink.messages.size();
                       }};

  bool Done() const { return !sink.messages.empty() && sink.messages.back().msg == UM_SEARCH_DONE; }
};

TEST_F(SearchWorkerTest, FolderRoadHandsOverWholeResultsBeforeItsMessages) {
  const std::string& medium = GeneratedMedium();
  ASSERT_TRUE(worker.StartFolder(medium, true));
  ASSERT_TRUE(PumpUntil([this] { return Done(); }));
  ASSERT_TRUE(results);
  EXPECT_EQ(messages_when_taken, 0u) << "the results come first";
  const uintptr_t generation = worker.Generation();
  ASSERT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(sink.messages[0].msg, UM_DAYS_FOUND);
  EXPECT_EQ(sink.messages[1].msg, UM_EVENTS_READY);
  for (const PostedMessage& m : sink.messages) EXPECT_EQ(m.wParam, generation);
  EXPECT_TRUE(worker.IsCurrent(generation));

  EXPECT_TRUE(results->accepted);
  EXPECT_EQ(results->path, medium);
  ASSERT_EQ(results->days.size(), 2u);
  // Only the first day folder is searched for files and events.
  ASSERT_EQ(results->groups.size(), 2u);
  for (const FileGroupRecord& group : results->groups) {
    // Compares only as many characters as the day's path has, so 0 means that the recording lies
    // under the first day folder.
    EXPECT_EQ(
        std::strncmp(group.set.paths[0], results->days[0].path, std::strlen(results->days[0].path)),
        0);
    EXPECT_EQ(group.set.count, 2);
  }
  EXPECT_LT(CompareSystemTime(results->groups[0].set.start, results->groups[1].set.start), 0);
  EXPECT_TRUE(std::is_sorted(results->events.begin(), results->events.end(),
                             [](const EventRecord& a, const EventRecord& b) {
                               return CompareSystemTime(a.time, b.time) < 0;
                             }));
  EXPECT_EQ(results->eventInputNames.empty(), results->events.empty());
}

TEST_F(SearchWorkerTest, FileRoadFindsThePeriodOfTheFile) {
  const std::string day = GeneratedMedium();
  ASSERT_TRUE(worker.StartFolder(day, true));
  ASSERT_TRUE(PumpUntil([this] { return Done(); }));
  // Copied into a string because the next search replaces the results that hold this path.
  const std::string file = results->groups[1].set.paths[0];
  sink.messages.clear();
  ASSERT_TRUE(worker.StartFile(file));
  ASSERT_TRUE(PumpUntil([this] { return Done(); }));
  ASSERT_TRUE(results->accepted);
  ASSERT_EQ(results->groups.size(), 1u);
  EXPECT_EQ(std::string(results->groups[0].set.paths[0]), file);
  EXPECT_TRUE(results->daySearch);
}

TEST_F(SearchWorkerTest, NeitherSideWaitsAndAStoppedSearchIsNotTaken) {
  ASSERT_TRUE(worker.StartFolder(GeneratedMedium(), true));
  const uintptr_t generation = worker.Generation();
  // The GUI thread takes nothing while the worker runs to its end: the
  // worker only posts, so stopping it cannot hang.
  worker.Stop();
  EXPECT_FALSE(worker.IsCurrent(generation));
  ProcessEvents();
  // Whatever was posted before the stop still arrives, but under a generation that no longer
  // counts.
  for (const PostedMessage& m : sink.messages) EXPECT_FALSE(worker.IsCurrent(m.wParam));

  EXPECT_FALSE(worker.StartFolder("", true));
  sink.messages.clear();
  ASSERT_TRUE(worker.StartFolder("/nonexistent-folder", false));
  ASSERT_TRUE(PumpUntil([this] { return Done(); }));
  EXPECT_FALSE(results->accepted);
  EXPECT_TRUE(results->groups.empty());
  EXPECT_EQ(sink.messages.size(), 2u) << "no day search, no UM_DAYS_FOUND";
}

}  // namespace
