#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/browser/operate_log_import.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/shell/sqlite_db.h"

namespace {

constexpr char kAllRows[] =
    "select username, operation, updatetime, coalesce(description, '<null>') from userlog "
    "order by id;";

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  EXPECT_EQ(Sqlite(target_, kAllRows), before_ + Sqlite(source, kAllRows));
  EXPECT_EQ(FileBytes(source), source_bytes);
  // Texts came back whole: the description of 3095 bytes and the apostrophe.
  EXPECT_EQ(Sqlite(target_, "select length(description) from userlog where username='bob';"),
            "3095\n");
  EXPECT_EQ(Sqlite(target_, "select description from userlog where operation=2147483647;"),
            "it's done\n");
}

// Each bad row spoils the whole file: nothing of it reaches the database.
TEST_F(ImportTest, AMalformedRowImportsNothing) {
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
    const std::string source = MakeSource(
        Fixture("good_userlog.sql") +
        "insert into userlog(username, operation, updatetime, description) values(" + row + ");");
    EXPECT_EQ(ImportOperateLog(source, target_), ImportResult::kRowRefused) << row;
  }
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

TEST_F(ImportTest, ARowTheDatabaseRefusesRollsEverythingBack) {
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
  std::ofstream(empty).flush();
  const std::string cases[] = {
      MakeSource(Fixture("view_userlog.sql")),
      MakeSource("create table other(id integer);"),
      MakeSource("create table userlog(id integer, who text);"),
      text,
      empty,
      folder_ + "missing.db",
  };
  for (const std::string& source : cases)
    EXPECT_EQ(ImportOperateLog(source, target_), ImportResult::kNotOperateLog) << source;
  EXPECT_FALSE(std::filesystem::exists(folder_ + "missing.db"));
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

TEST_F(ImportTest, TheDatabaseItselfAndEmptyLogsImportNothing) {
  const std::string link = folder_ + "same.db";
  std::filesystem::create_symlink(target_, link);
  EXPECT_EQ(ImportOperateLog(target_, target_), ImportResult::kOwnDatabase);
  EXPECT_EQ(ImportOperateLog(link, target_), ImportResult::kOwnDatabase);
  EXPECT_EQ(ImportOperateLog(MakeSource(CSqliteDB::kCreateStatement + std::string(";")), target_),
            ImportResult::kNothingToImport);
  EXPECT_EQ(Sqlite(target_, kAllRows), before_);
}

}  // namespace
