/*
 * Tests which operate-log rows a query returns, in what order, and whose rows the logged-in user
 * may list. The fixture writes six rows to a database file and then opens it through CSqliteDB;
 * Ids runs a query on it and reduces the result to row ids. The user condition is an optional: no
 * value means all users, while an empty string is the name of the anonymous user. OperateLogScope
 * produces that value from the login state.
 */
#include <gtest/gtest.h>

#include "app/browser/operate_log_query.h"
#include "app/browser/tests/browser_test_support.h"
#include "app/core/user_mgr.h"

namespace {

// Three rows share the second 12:00:00, and the ids do not follow the times, so an order by id
// alone or by time alone can be told from the expected one.
class OperateLogTest : public testing::Test {
 protected:
  void SetUp() override {
    PrepareTest();
    database_ = NewFolder() + "log.db";
    // Written by the sqlite3 tool; ids out of time order on purpose.
    Sqlite(database_, std::string(CSqliteDB::kCreateStatement) +
                          ";\n"
                          "insert into userlog values(1,'bob',3,'2024-03-02 10:00:00',null);\n"
                          "insert into userlog values(2,'',5,'2024-03-01 09:00:00',null);\n"
                          "insert into userlog values(3,'alice',14,'2024-03-01 12:00:00','a');\n"
                          "insert into userlog values(4,'bob',51,'2024-03-01 12:00:00','b');\n"
                          "insert into userlog values(5,'alice',52,'2024-03-01 08:00:00',null);\n"
                          "insert into userlog values(6,'bob',53,'2024-03-01 12:00:00','c');\n");
    ASSERT_TRUE(db_.Open(database_));
  }

  // Empty start and end strings, the defaults, leave the time unlimited.
  std::vector<int> Ids(const std::optional<std::string>& user, const std::string& start = {},
                       const std::string& end = {}) {
    std::vector<OperateLogRow> rows;
    EXPECT_EQ(QueryOperateRows(db_, user, start, end, rows), 1);
    std::vector<int> ids;
    for (const OperateLogRow& row : rows) ids.push_back(row.id);
    return ids;
  }

  std::string database_;
  CSqliteDB db_;
};

TEST_F(OperateLogTest, RowsOfOneUserOrAllInsideAnInclusiveRange) {
  // Oldest first; rows of one second in id order.
  EXPECT_EQ(Ids(std::nullopt), (std::vector<int>{5, 2, 3, 4, 6, 1}));
  EXPECT_EQ(Ids("bob"), (std::vector<int>{4, 6, 1}));
  // Both ends fall on existing rows, 2 at 09:00:00 and 3, 4 and 6 at 12:00:00, which must be
  // included. Row 5 at 08:00:00 and row 1 of the next day drop out.
  EXPECT_EQ(Ids(std::nullopt, "2024-03-01 09:00:00", "2024-03-01 12:00:00"),
            (std::vector<int>{2, 3, 4, 6}));
  EXPECT_EQ(Ids("alice", "2024-03-01 09:00:00", "2024-03-02 10:00:00"), std::vector<int>{3});
  // A range needs both ends.
  EXPECT_EQ(Ids("bob", "2024-03-02 00:00:00", ""), (std::vector<int>{4, 6, 1}));
  EXPECT_TRUE(Ids("nobody").empty());
}

// An anonymous session saw every user's rows when its empty name dropped
// the user condition.
TEST_F(OperateLogTest, AnEmptyUserNameListsOnlyTheAnonymousRows) {
  // An engaged optional that holds an empty string, unlike std::nullopt; only row 2 has no user
  // name.
  EXPECT_EQ(Ids(std::string()), std::vector<int>{2});
}

TEST_F(OperateLogTest, OnlyACheckedAdministratorChoosesWhoseRowsToList) {
  CUserMgr* users = CUserMgr::GetInstance();
  struct Case {
    const char* user;
    bool checked;
    bool allUsers;
    std::optional<std::string> scope;
  };
  // The expected scope is nullopt only for the checked administrator who asks for all users.
  // Without the check, "admin" gets its own rows even with allUsers set. The chosen name "alice"
  // counts only for the checked administrator; "bob" still gets "bob".
  const Case cases[] = {
      {"admin", true, true, std::nullopt}, {"admin", true, false, "alice"},
      {"admin", false, true, "admin"},     {"alice", true, true, "alice"},
      {"bob", false, false, "bob"},        {"", false, true, ""},
  };
  for (const Case& c : cases) {
    // The user manager is a singleton, so each case logs in anew before it asks for the scope.
    LogIn(c.user, c.checked);
    EXPECT_EQ(OperateLogScope(*users, c.allUsers, "alice"), c.scope)
        << c.user << (c.checked ? " checked" : "");
  }
}

TEST_F(OperateLogTest, SortingKeepsTimeThenIdOrder) {
  std::vector<OperateLogRow> rows(4);
  const char* times[] = {"2024-01-02 00:00:00", "2024-01-01 00:00:00", "2024-01-02 00:00:00",
                         "2024-01-01 00:00:00"};
  // The ids are chosen so that simpler orders fail: by id alone the result would be 3, 7, 8, 9,
  // and a stable sort by time alone would give 7, 8, 9, 3.
  const int ids[] = {9, 7, 3, 8};
  for (int i = 0; i < 4; ++i) {
    rows[i].id = ids[i];
    rows[i].updateTime = times[i];
  }
  SortOperateRowsByTime(rows);
  EXPECT_EQ(rows[0].id, 7);
  EXPECT_EQ(rows[1].id, 8);
  EXPECT_EQ(rows[2].id, 3);
  EXPECT_EQ(rows[3].id, 9);
}

}  // namespace
