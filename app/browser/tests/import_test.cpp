/*
 * Runs ImportOperateLog on source databases made from SQL text and compares dumps of the target
 * before and after. The fixture gives a test a fresh target with one row and keeps its dump in
 * before_, so that "nothing was imported" is one string comparison. A successful import is
 * expected to append the source's dump to the old one. The tests go from good rows over refused
 * rows and files to files that could block the import or use much memory, and end with progress
 * and cancelling.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/browser/operate_log_import.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/core/sqlite_db.h"

namespace {

// coalesce keeps a null description apart from an empty one. The ids order the dump but are left
// out of it, so rows compare equal even where the target numbers them differently.
constexpr char kAllRows[] =
    "select username, operation, updatetime, coalesce(description, '<null>') from userlog "
    "order by id;";

// Reads in binary, so two results can be compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rows of the program's own form, many of them, written quickly.
std::string ManyRows(int count) {
  // The recursive table yields 1 to count, and row 1 in any case. The operation stays within 0 to
  // 79: row 80 gets 0 and row 25000 gets 40. One insert statement writes all rows in one
  // transaction, which keeps it quick.
  return std::string(CSqliteDB::kCreateStatement) +
         ";\nwith recursive n(i) as (select 1 union all select i + 1 from n where i < " +
         std::to_string(count) +
         ")\ninsert into userlog(username, operation, updatetime, description) "
         "select 'user' || i, i % 80, '2024-01-01 00:00:00', 'row ' || i from n;\n";
}

// The import, with a bound: a file that blocks its opening (a FIFO) is
// released after it, and the result then tells that it blocked.
ImportResult ImportWithin(const std::string& source, const std::string& target) {
  // Runs on a thread of its own, because a blocked open() would hold up the test itself. The
  // captured references stay valid, as get() waits for the thread before this function returns.
  auto import = std::async(std::launch::async, [&] { return ImportOperateLog(source, target); });
  if (import.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
    // Opening the writing end releases a reader that waits in open() on a FIFO. O_NONBLOCK makes
    // this call fail at once, instead of blocking too, when nobody reads.
    const int writer = open(source.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    ADD_FAILURE() << source << " blocked the import";
  }
  return import.get();
}

// Gives a test its own folder and a target that already holds one row, so a lost or altered old
// row shows as well as an unwanted new one.
class ImportTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    folder_ = NewFolder();
    target_ = folder_ + "data.db";
    Sqlite(target_, std::string(CSqliteDB::kCreateStatement) +
                        ";\ninsert into userlog(username, operation) values('admin', 1);\n");
    before_ = Sqlite(target_, kAllRows);
  }

  std::string MakeSource(const std::string& sql) {
    // The running number gives each source its own file, so one test can make many of them.
    const std::string path = folder_ + "source" + std::to_string(++sources_) + ".db";
    Sqlite(path, sql);
    return path;
  }

  std::string folder_;
  std::string target_;
  std::string before_;
  int sources_ = 0;
};

TEST_F(ImportTest, EveryRowKeepsItsUserCodeTimeAndDescription) {
  const std::string source = MakeSource(Fixture("good_userlog.sql"));
  const std::string source_bytes = FileBytes(source);
  int imported = 0;
  ASSERT_EQ(ImportOperateLog(source, target_, &imported), ImportResult::kImported);
  EXPECT_EQ(imported, 5);
  // Both dumps are in id order, so this also shows that the new rows come after the old one and
  // keep the order of the source.
  EXPECT_EQ(Sqlite(target_, kAllRows), before_ + Sqlite(source, kAllRows));
  // The whole file is compared, so any write to the source would show, not just a changed row.
  EXPECT_EQ(FileBytes(source), source_bytes);
  // Texts came back whole: the description of 3095 bytes and the apostrophe.
  EXPECT_EQ(Sqlite(target_, "select length(description) from userlog where username='bob';"),
            "3095\n");
  // 2147483647 is the largest signed 32-bit value and has to pass; the next test has 4294967296
  // refused, which would become 0 if cut to 32 bits.
  EXPECT_EQ(Sqlite(target_, "select description from userlog where operation=2147483647;"),
            "it's done\n");
}

// Each bad row spoils the whole file: nothing of it reaches the database.
TEST_F(ImportTest, AMalformedRowImportsNothing) {
  // Each entry is the values list of one row. The names are 128 characters long, null, invalid
  // UTF-8 and a blob. The operations are a word, a fraction and a number beyond 32 bits. The times
  // include February 29 of 2013, which was no leap year, hour 24 and a month of one digit. The
  // long description has 3096 characters, one more than the 3095 bytes accepted above: 1600 zero
  // bytes give 3200 hex digits, cut to 3096.
  const char* bad_rows[] = {
      "substr(replace(hex(zeroblob(64)), '0', 'n'), 1, 128), 1, '2024-01-01 00:00:00', null",
      "null, 1, '2024-01-01 00:00:00', null",
      "cast(x'ff41' as text), 1, '2024-01-01 00:00:00', null",
      "x'414243', 1, '2024-01-01 00:00:00', null",
      "'eve', 'abc', '2024-01-01 00:00:00', null",
      "'eve', 1.5, '2024-01-01 00:00:00', null",
      "'eve', 4294967296, '2024-01-01 00:00:00', null",
      "'eve', 1, '2013-02-29 10:00:00', null",
      "'eve', 1, '2013-06-01T00:00:00', null",
      "'eve', 1, '2013-06-01 24:00:00', null",
      "'eve', 1, '2013-6-1 10:00:00', null",
      "'eve', 1, null, null",
      "'eve', 1, '2024-01-01 00:00:00', substr(replace(hex(zeroblob(1600)), '0', 'x'), 1, 3096)",
      "'eve', 1, '2024-01-01 00:00:00', x'00'",
  };
  for (const char* row : bad_rows) {
    // The bad row is appended after the good ones, so the import has valid rows before it meets
    // the one it must refuse.
    const std::string source = MakeSource(
        Fixture("good_userlog.sql") +
        "insert into userlog(username, operation, updatetime, description) values(" + row + ");");
    EXPECT_EQ(ImportOperateLog(source, target_), ImportResult::kRowRefused) << row;
  }
  // The target is shared by all the cases, so one comparison at the end covers them together.
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

TEST_F(ImportTest, ARowTheDatabaseRefusesRollsEverythingBack) {
  // The trigger sits in the target, so the row passes the import's own checks and fails only when
  // it is inserted. Hence kWriteFailed and not kRowRefused, and rows written before it have to be
  // rolled back.
  Sqlite(target_, Fixture("refusing_trigger.sql"));
  const std::string source =
      MakeSource(Fixture("good_userlog.sql") +
                 "insert into userlog values(6, 'dave', 1, '2024-02-01 00:00:00', 'refuse me');\n"
                 "insert into userlog values(7, 'dave', 1, '2024-02-01 00:00:01', null);");
  EXPECT_EQ(ImportOperateLog(source, target_), ImportResult::kWriteFailed);
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

TEST_F(ImportTest, FilesWithoutAnOperateLogTableAreRefused) {
  const std::string text = folder_ + "notes.db";
  std::ofstream(text) << "this is no database\n";
  const std::string empty = folder_ + "empty.db";
  // Leaves a file of zero bytes, which SQLite opens as a database without tables.
  std::ofstream(empty).flush();
  const std::string cases[] = {
      MakeSource(Fixture("view_userlog.sql")),
      MakeSource("create table other(id integer);"),
      MakeSource("create table userlog(id integer, who text);"),
      // No row ids to read the rows in order by.
      MakeSource("create table userlog(id integer primary key, username text, operation integer, "
                 "updatetime text, description text) without rowid;"
                 "insert into userlog values(1, 'eve', 1, '2024-01-01 00:00:00', null);"),
      text,
      empty,
      folder_ + "missing.db",
  };
  for (const std::string& source : cases)
    EXPECT_EQ(ImportOperateLog(source, target_), ImportResult::kNotOperateLog) << source;
  // SQLite creates a missing database by default, so this shows that the import opens its source
  // without creating it.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "missing.db"));
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

TEST_F(ImportTest, TheDatabaseItselfAndEmptyLogsImportNothing) {
  const std::string link = folder_ + "same.db";
  // The link has another path than the target, so comparing the path strings would not be enough
  // to recognise the database.
  std::filesystem::create_symlink(target_, link);
  EXPECT_EQ(ImportOperateLog(target_, target_), ImportResult::kOwnDatabase);
  EXPECT_EQ(ImportOperateLog(link, target_), ImportResult::kOwnDatabase);
  // The table is there but has no rows, which is told apart from a file without the table.
  EXPECT_EQ(ImportOperateLog(MakeSource(CSqliteDB::kCreateStatement + std::string(";")), target_),
            ImportResult::kNothingToImport);
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

// Files that would block the import, make SQLite build huge values or
// stretch its counts: each ends at once, with SQLite's memory small, and
// leaves the database as it was unless its rows are good.
TEST_F(ImportTest, HostileFilesEndQuicklyInSmallMemory) {
  // The link among the cases leads to this source. Its rows would import, so the refusal can only
  // rest on the path being a link.
  const std::string good = MakeSource(Fixture("good_userlog.sql"));
  struct Case {
    std::string name;
    std::string path;
    ImportResult expected;
  } cases[] = {
      {"fifo", folder_ + "pipe.db", ImportResult::kNotRegularFile},
      {"link", folder_ + "link.db", ImportResult::kNotRegularFile},
      {"folder", folder_ + "folder.db", ImportResult::kNotRegularFile},
      {"device", "/dev/zero", ImportResult::kNotRegularFile},
      // 40 rows of 20 MB descriptions, computed from 12 KB of file.
      {"generated column",
       MakeSource("create table userlog(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                  "username VARCHAR(128),operation INTEGER,updatetime TIMESTAMP,"
                  "description AS (printf('%.*c', 20000000, 'x')));"
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 40)"
                  "insert into userlog(username, operation, updatetime)"
                  "select 'eve', 1, '2024-01-01 00:00:00' from n;"),
       ImportResult::kNotOperateLog},
      {"stored huge value",
       MakeSource(std::string(CSqliteDB::kCreateStatement) +
                  ";insert into userlog values(1, 'eve', 1, '2024-01-01 00:00:00',"
                  "cast(zeroblob(4000000) as text));"),
       ImportResult::kRowRefused},
      // Row ids at both ends of their range: the progress must not overflow.
      {"extreme row ids",
       MakeSource(std::string(CSqliteDB::kCreateStatement) +
                  ";insert into userlog values(-9223372036854775808, 'eve', 1,"
                  "'2024-01-01 00:00:00', null);"
                  "insert into userlog values(9223372036854775807, 'eve', 2,"
                  "'2024-01-01 00:00:01', null);"),
       ImportResult::kImported},
  };
  // The first three paths get their special files here by index, so the fifo, link and folder
  // cases must stay at the head of the table in this order.
  ASSERT_EQ(mkfifo(cases[0].path.c_str(), 0600), 0);
  std::filesystem::create_symlink(good, cases[1].path);
  std::filesystem::create_directory(cases[2].path);
  for (const Case& c : cases) {
    // Read again for each case, because a case that imports changes the target for those after it.
    const std::string before = Sqlite(target_, kAllRows);
    // The argument 1 resets SQLite's peak to its present use; the call with 0 below reads the peak
    // reached since. The bound of 2 << 20 is 2097152 bytes, less than the single 4000000-byte
    // value and far less than one of 20000000, so building either in SQLite's memory would fail
    // the check.
    sqlite3_memory_highwater(1);
    EXPECT_EQ(ImportWithin(c.path, target_), c.expected) << c.name;
    EXPECT_LT(sqlite3_memory_highwater(0), 2 << 20) << c.name;
    if (c.expected != ImportResult::kImported) {
      EXPECT_EQ(Sqlite(target_, kAllRows), before) << c.name;
    }
  }
  // Just the two rows with the extreme ids got in; the other cases that hold rows of this user, 40
  // and 1, added none.
  EXPECT_EQ(Sqlite(target_, "select count(*) from userlog where username='eve';"), "2\n");
}

// A large file is read in batches with rising progress; stopping it at any
// batch, before or after the last, keeps nothing of it.
TEST_F(ImportTest, ProgressRisesAndCancelImportsNothing) {
  const std::string source = MakeSource(ManyRows(25000));
  // The first run records its reports, and their number then sets the points at which the later
  // runs are stopped.
  std::vector<int> reports;
  int imported = 0;
  EXPECT_EQ(ImportOperateLog(source, target_, &imported,
                             [&](int percent) {
                               reports.push_back(percent);
                               return true;
                             }),
            ImportResult::kImported);
  EXPECT_EQ(imported, 25000);
  ASSERT_GE(reports.size(), 10u);
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), 100);
  const std::string after = Sqlite(target_, kAllRows);

  // Stops at the first, the middle and the last report. The callback returns false on call number
  // stop: with 1 the first call already answers 1 < 1. The last stop comes at 100 percent and must
  // still undo everything.
  for (const size_t stop : {size_t{1}, reports.size() / 2, reports.size()}) {
    size_t calls = 0;
    EXPECT_EQ(ImportOperateLog(source, target_, &imported, [&](int) { return ++calls < stop; }),
              ImportResult::kCancelled);
    // No further report may follow the one that was answered with false.
    EXPECT_EQ(calls, stop);
    // The variable still holds 25000 from the full run, so the import itself has to set it back to
    // 0.
    EXPECT_EQ(imported, 0);
  }
  EXPECT_EQ(Sqlite(target_, kAllRows), after);
}

}  // namespace
