#include "app/core/sqlite_db.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "app/core/operate_log.h"
#include "app/core/tests/shell_test_folders.h"

namespace {

// The table's statement, written out from its documented format.
constexpr char kExpectedSchema[] =
    "create table userlog(id INTEGER PRIMARY KEY AUTOINCREMENT,username VARCHAR(128),"
    "operation INTEGER,updatetime TIMESTAMP default (datetime('now', 'localtime')),"
    "description DESCRIPTION VARCHAR(256) default null)";

// Runs the sqlite3 command-line tool on the database; its standard output.
std::string Sqlite3(const std::string& database, const std::string& sql) {
  const std::string script = database + ".sql";
  WriteWholeFile(script, sql + "\n");
  const std::string command = "exec sqlite3 -batch '" + database + "' < '" + script + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class SqliteDbTest : public testing::Test {
 protected:
  std::string Path() const { return dirs_.folders().data + "data.db"; }
  void SetModified(time_t when) {
    const timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path().c_str(), times, 0), 0);
  }
  // Where a database last modified at when is moved aside.
  std::string AsideName(time_t when, const char* suffix) const {
    tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "data-%Y%m%d-%H%M%S", &local);
    return dirs_.folders().data + stamp + suffix + ".db";
  }
  ShellTestFolders dirs_{false};
};

TEST_F(SqliteDbTest, RowsAreStoredVerbatimUnderTheDocumentedSchema) {
  {
    CSqliteDB db;
    ASSERT_EQ(db.OpenDefault(dirs_.folders().data), 1);
    EXPECT_EQ(db.GetPath(), Path());
    EXPECT_EQ(db.Insert("it's \"quoted\"'); drop table userlog; --", "o'brien", 14), 1);
    EXPECT_EQ(db.Insert("", "", 2), 1);
  }
  struct stat st {};
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // SQLite keeps the statement as given, apart from writing its leading
  // "CREATE TABLE" in capitals.
  std::string schema = kExpectedSchema;
  schema.replace(0, 12, "CREATE TABLE");
  EXPECT_EQ(Sqlite3(Path(), "select sql from sqlite_master where name='userlog';"), schema + "\n");
  EXPECT_EQ(Sqlite3(Path(),
                    ".mode list\n.nullvalue NULL\n"
                    "select id, username, operation, description from userlog;"),
            "1|o'brien|14|it's \"quoted\"'); drop table userlog; --\n2||2|NULL\n");
  const std::string stamp = Sqlite3(Path(), "select updatetime from userlog where id=1;");
  EXPECT_EQ(stamp.size(), 20u) << stamp;  // "yyyy-mm-dd hh:mm:ss\n"
}

TEST_F(SqliteDbTest, SelectByUserAndTimeRange) {
  CSqliteDB db;
  ASSERT_EQ(db.OpenDefault(dirs_.folders().data), 1);
  const OperateLogRow rows[] = {{0, "ann", 3, "2024-01-01 10:00:00", ""},
                                {0, "bob", 5, "2024-01-02 10:00:00", "x"},
                                {0, "ann", 7, "2024-01-03 10:00:00", "carl"},
                                {0, std::string(200, 'u'), 8, "2024-01-04 10:00:00", ""}};
  for (const OperateLogRow& row : rows) ASSERT_EQ(db.InsertRow(row), 1);

  struct Case {
    std::string user, start, end;
    std::vector<int> operations;
  } cases[] = {
      {"", "", "", {3, 5, 7, 8}},
      {"ann", "", "", {3, 7}},
      {"", "2024-01-02 00:00:00", "2024-01-03 10:00:00", {5, 7}},
      {"ann", "2024-01-02 00:00:00", "2024-01-03 23:59:59", {7}},
      {"", "2024-01-02 00:00:00", "", {3, 5, 7, 8}},  // a start alone sets no range
      {"x' or '1'='1", "", "", {}},
  };
  for (const Case& c : cases) {
    std::vector<OperateLogRow> found;
    ASSERT_EQ(db.SelectRows(found, c.user, c.start, c.end), 1);
    std::vector<int> operations;
    for (const OperateLogRow& row : found) operations.push_back(row.operation);
    EXPECT_EQ(operations, c.operations) << c.user << " " << c.start << " " << c.end;
  }
  std::vector<OperateLogRow> all;
  ASSERT_EQ(db.SelectAll(all), 1);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].id, 3);
  EXPECT_EQ(all[2].description, "carl");
  EXPECT_EQ(all[1].updateTime, "2024-01-02 10:00:00");
  EXPECT_EQ(all[3].userName, std::string(127, 'u'));
}

// A database last written before 2013-06-01 (a PC whose clock was never
// set writes near 1970) makes a fresh start; the old one is kept beside it
// under a name with its time, and a second such start overwrites nothing.
TEST_F(SqliteDbTest, OldDatabaseIsMovedAsideForAFreshStart) {
  const auto WriteRow = [&](const char* user) {
    CSqliteDB db;
    ASSERT_EQ(db.OpenDefault(dirs_.folders().data), 1);
    db.Insert("", user, 1);
  };
  auto CountRows = [&] {
    CSqliteDB db;
    db.OpenDefault(dirs_.folders().data);
    std::vector<OperateLogRow> rows;
    db.SelectAll(rows);
    return rows.size();
  };
  WriteRow("recent");
  EXPECT_EQ(CountRows(), 1u);  // recent file kept

  const time_t unset = 12;  // 1970, a clock never set
  SetModified(unset);
  EXPECT_EQ(CountRows(), 0u);
  EXPECT_EQ(Sqlite3(Path(), "select count(*) from sqlite_master where name='userlog';"), "1\n");
  EXPECT_EQ(Sqlite3(AsideName(unset, ""), "select username from userlog;"), "recent\n");

  WriteRow("second");
  SetModified(unset);
  EXPECT_EQ(CountRows(), 0u);
  EXPECT_EQ(Sqlite3(AsideName(unset, ""), "select username from userlog;"), "recent\n");
  EXPECT_EQ(Sqlite3(AsideName(unset, "-2"), "select username from userlog;"), "second\n");

  const time_t beforeCutOff = 1356998400;  // 2013-01-01
  SetModified(beforeCutOff);
  EXPECT_EQ(CountRows(), 0u);
  EXPECT_TRUE(std::filesystem::exists(AsideName(beforeCutOff, "")));
}

// A writer killed within a transaction leaves a hot journal beside the
// database, which holds the pages as they were before it. Moved aside, the
// old database takes it along and still opens with its rows; the fresh one
// meets no journal of another's. A journal without its database already at
// the first name would be taken for the moved one's: that name is passed over.
TEST_F(SqliteDbTest, AnOldDatabaseTakesItsJournalAside) {
  ASSERT_EQ(CSqliteDB().OpenDefault(dirs_.folders().data), 1);
  Sqlite3(Path(),
          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) "
          "insert into userlog(username, operation, description) "
          "select 'old', i, printf('%.500c', 'x') from n;");
  Sqlite3(Path(),
          "pragma cache_size = 10;\nbegin;\nupdate userlog set username = 'new';\n"
          ".shell kill -9 $PPID");
  ASSERT_TRUE(std::filesystem::exists(Path() + "-journal"));
  const time_t unset = 12;
  SetModified(unset);
  WriteWholeFile(AsideName(unset, "") + "-journal", "stray");

  CSqliteDB db;
  ASSERT_EQ(db.OpenDefault(dirs_.folders().data), 1);
  std::vector<OperateLogRow> rows;
  ASSERT_EQ(db.SelectAll(rows), 1);
  EXPECT_TRUE(rows.empty());
  db.Close();
  EXPECT_FALSE(std::filesystem::exists(Path() + "-journal"));
  EXPECT_EQ(Sqlite3(Path(), "pragma integrity_check;"), "ok\n");

  const std::string aside = AsideName(unset, "-2");
  EXPECT_TRUE(std::filesystem::exists(aside + "-journal"));
  EXPECT_EQ(Sqlite3(aside,
                    "pragma integrity_check;\n"
                    "select username, count(*) from userlog group by 1;"),
            "ok\nold|300\n");
}

// A link in the database's place is refused, whatever it points at, and
// left as it is; a folder reached through a link is fine.
TEST_F(SqliteDbTest, ALinkInTheDatabasesPlaceIsRefused) {
  const std::string other = dirs_.root() + "/other.db";
  Sqlite3(other, std::string(kExpectedSchema) + ";");
  const timespec old[2] = {{0, UTIME_OMIT}, {1356998400, 0}};  // before the cut-off
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
  const std::string before = Sqlite3(other, ".dump");
  std::filesystem::create_directories(dirs_.folders().data);
  for (const std::string& target : {other, dirs_.root() + "/missing.db"}) {
    std::filesystem::remove(Path());
    std::filesystem::create_symlink(target, Path());
    CSqliteDB db;
    EXPECT_EQ(db.OpenDefault(dirs_.folders().data), 0) << target;
    EXPECT_TRUE(db.IsLinkRefused());
    EXPECT_EQ(db.Insert("", "u", 1), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  }
  EXPECT_EQ(Sqlite3(other, ".dump"), before);
  EXPECT_FALSE(std::filesystem::exists(dirs_.root() + "/missing.db"));

  std::filesystem::remove(Path());
  const std::string linked = dirs_.root() + "/linked-folder";
  std::filesystem::create_directory_symlink(dirs_.folders().data, linked);
  CSqliteDB db;
  EXPECT_EQ(db.OpenDefault(linked + "/"), 1);
  EXPECT_FALSE(db.IsLinkRefused());
  EXPECT_EQ(db.Insert("", "u", 1), 1);
}

TEST_F(SqliteDbTest, ClosedDatabaseFailsQuietly) {
  CSqliteDB db;
  std::vector<OperateLogRow> rows;
  EXPECT_EQ(db.Insert("x", "u", 1), 0);
  EXPECT_EQ(db.SelectAll(rows), 0);
  EXPECT_EQ(db.Execute("select 1"), 0);
  EXPECT_EQ(db.Open(dirs_.root() + "/no/such/folder/data.db"), 0);
}

// Another process holds the database locked: a write waits only briefly
// (it used to block the GUI thread for a minute), and the row is kept, with
// the time of the operation, until a later write or the close gets through.
TEST_F(SqliteDbTest, ABusyDatabaseKeepsTheRowForTheNextWrite) {
  CSqliteDB db;
  ASSERT_EQ(db.OpenDefault(dirs_.folders().data), 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(db.Insert("", "first", 1), 0);
  EXPECT_EQ(db.Insert("kept too", "second", 2), 0);
  ASSERT_EQ(sqlite3_exec(other, "commit", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(db.Insert("", "third", 3), 1);
  sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr);
  EXPECT_EQ(db.Insert("", "fourth", 4), 0);
  sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  db.Close();
  EXPECT_EQ(Sqlite3(Path(),
                    "select username, operation, description, "
                    "length(updatetime) from userlog order by id;"),
            "first|1||19\nsecond|2|kept too|19\nthird|3||19\nfourth|4||19\n");
}

TEST_F(SqliteDbTest, WriteOperateLogUsesTheProgramsDatabase) {
  // The process-wide instance lives in the test's private data folder.
  WriteOperateLog(kOpExit);
  WriteOperateLog(kOpLogin, "computer: Host x,IP ");
  const std::string path = CSqliteDB::GetInstance()->GetPath();
  CSqliteDB::Release();
  EXPECT_NE(path.find("/Player/data.db"), std::string::npos);
  EXPECT_EQ(Sqlite3(path, "select username, operation, description from userlog;"),
            "|2|\n|1|computer: Host x,IP \n");
}

}  // namespace
