/*
 * Runs CUserMgr over a key store in a folder of the test's own, checking both its answers and what
 * it leaves on disk. Each Start builds a new manager over the same folder, as a program start
 * would, while the fixture's own store reads and plants raw values behind the manager's back. This
 * shows which changes last beyond one object and in what form passwords are stored.
 */
#include "app/core/user_mgr.h"

#include <gtest/gtest.h>

#include "app/core/tests/open_counter.h"
#include "app/core/tests/shell_test_folders.h"

namespace {

constexpr platform::Hive kHive = platform::Hive::kLocalMachine;
constexpr char kUsersKey[] = "Software\\Brevand\\";

class UserMgrTest : public testing::Test {
 protected:
  std::unique_ptr<CUserMgr> Start() {
    // The function supplies the built-in administrator's password, which counts only while no
    // value is stored for that account.
    return std::make_unique<CUserMgr>(platform::KeyStore(dirs_.root()), [] { return "418257"; });
  }
  // Returns the whole file, so a search for a password finds it under whatever name it might be
  // stored.
  std::string HiveText() const { return ReadWholeFile(store_.HivePath(kHive)); }
  std::string Stored(const std::string& user) const {
    std::string value;
    store_.GetString(kHive, kUsersKey, user, value);
    return value;
  }

  // Must stay above the store, which is built from its root: members are initialised in the order
  // they are declared.
  ShellTestFolders dirs_{false};
  platform::KeyStore store_{dirs_.root()};
};

TEST_F(UserMgrTest, AccountsLiveAsHashesOnly) {
  auto users = Start();
  ASSERT_TRUE(users->AddUser("driver one", "Pa55-word"));
  EXPECT_TRUE(users->CheckLogin("driver one", "Pa55-word"));
  EXPECT_FALSE(users->CheckLogin("driver one", "pa55-word"));
  EXPECT_FALSE(users->CheckLogin("nobody", "Pa55-word"));
  EXPECT_EQ(HiveText().find("Pa55-word"), std::string::npos);
  // rfind with position 0 tests for a prefix; "$y$" marks a yescrypt hash.
  EXPECT_EQ(Stored("driver one").rfind("$y$", 0), 0u);

  // Changing the password counts at once, also for a later start.
  const std::string firstHash = Stored("driver one");
  // Adding a name that exists replaces its password.
  ASSERT_TRUE(users->AddUser("driver one", "second"));
  EXPECT_NE(Stored("driver one"), firstHash);
  EXPECT_FALSE(users->CheckLogin("driver one", "Pa55-word"));
  EXPECT_TRUE(users->CheckLogin("driver one", "second"));
  EXPECT_TRUE(Start()->CheckLogin("driver one", "second"));
  EXPECT_EQ(HiveText().find("second"), std::string::npos);

  ASSERT_TRUE(users->DeleteUser("driver one"));
  EXPECT_FALSE(users->DeleteUser("driver one"));
  EXPECT_FALSE(users->CheckLogin("driver one", "second"));
  EXPECT_TRUE(users->GetUsers().empty());
  EXPECT_TRUE(Start()->GetUsers().empty());
}

// Loading the accounts reads the key store once, however many there are.
TEST_F(UserMgrTest, LoadingReadsTheStoreOnce) {
  {
    auto users = Start();
    for (const char* name : {"one", "two", "three", "four"})
      ASSERT_TRUE(users->AddUser(name, "pw"));
  }
  // A number among the accounts is not a user: five values are stored, and four users are expected
  // below.
  ASSERT_TRUE(store_.SetDword(kHive, kUsersKey, "not an account", 5));
  // Starts after all the writes, so that only the opens of the load are counted.
  OpenCounter opens(store_.HivePath(kHive));
  auto users = Start();
  EXPECT_EQ(opens.Count(), 1);
  EXPECT_EQ(users->GetUsers().size(), 4u);
}

TEST_F(UserMgrTest, SameSaltNeverRepeats) {
  auto users = Start();
  users->AddUser("a", "same");
  users->AddUser("b", "same");
  // Equal passwords must not give equal stored values, or the file would show who shares one.
  EXPECT_NE(Stored("a"), Stored("b"));
}

TEST_F(UserMgrTest, ClearTextFromAnOlderInstallationIsUpgraded) {
  // Planted directly in the store, as AddUser would hash it.
  ASSERT_TRUE(store_.SetString(kHive, kUsersKey, "old", "plain123"));
  auto users = Start();
  EXPECT_FALSE(users->CheckLogin("old", "wrong"));
  // A failed login leaves the stored text alone. Only the right password, in the next step,
  // replaces it with a hash.
  EXPECT_EQ(Stored("old"), "plain123");
  EXPECT_TRUE(users->CheckLogin("old", "plain123"));
  EXPECT_EQ(HiveText().find("plain123"), std::string::npos);
  EXPECT_TRUE(Start()->CheckLogin("old", "plain123"));
}

TEST_F(UserMgrTest, BuiltInAdministrator) {
  auto users = Start();
  // The name is compared with its case, so "Admin" is not the built-in account.
  EXPECT_FALSE(users->CheckLogin("Admin", "418257"));
  EXPECT_FALSE(users->CheckLogin("admin", "wrong"));
  EXPECT_TRUE(users->CheckLogin("admin", "418257"));
  // The first successful login stores the account, and as a hash.
  EXPECT_NE(Stored("admin"), "");
  EXPECT_EQ(HiveText().find("418257"), std::string::npos);
  // The user list shows the account at once, not only after a restart.
  EXPECT_EQ(users->GetUsers().count("admin"), 1u);
  EXPECT_TRUE(users->CheckLogin("admin", "418257"));
  // From now on the stored value counts.
  auto next = Start();
  // Once a new password is stored, the built-in one no longer opens the account.
  ASSERT_TRUE(next->AddUser("admin", "new-admin"));
  EXPECT_FALSE(next->CheckLogin("admin", "418257"));
  EXPECT_TRUE(next->CheckLogin("admin", "new-admin"));
  EXPECT_TRUE(CUserMgr::IsAdminName("admin"));
  EXPECT_FALSE(CUserMgr::IsAdminName("ADMIN"));
}

TEST_F(UserMgrTest, LoginSwitchIsOnUnlessStoredOff) {
  auto users = Start();
  // With nothing stored yet, a login is required.
  EXPECT_TRUE(users->IsLoginRequired());
  ASSERT_TRUE(users->SetLoginRequired(false));
  EXPECT_FALSE(Start()->IsLoginRequired());
  ASSERT_TRUE(users->SetLoginRequired(true));
  EXPECT_TRUE(users->IsLoginRequired());
  EXPECT_EQ(users->GetCurrentUserName(), "");
  // The last argument says that the password was checked; the name alone gives no administrator
  // rights.
  users->SetCurrentUser("admin", "x", true);
  EXPECT_TRUE(users->IsCurrentUserAdmin());
  EXPECT_TRUE(users->IsCurrentUser("admin"));
}

TEST_F(UserMgrTest, AdminRightsOnlyAfterThePasswordIsCheckedHere) {
  auto users = Start();
  ASSERT_TRUE(users->AddUser("admin", "right"));
  // Logged in silently from the recent names: a normal session.
  users->SetCurrentUser("admin", "", false);
  EXPECT_FALSE(users->IsCurrentUserAdmin());
  // A wrong password changes nothing, and the right one raises the running session without a new
  // login.
  EXPECT_FALSE(users->VerifyCurrentUser("wrong"));
  EXPECT_FALSE(users->IsCurrentUserAdmin());
  EXPECT_TRUE(users->VerifyCurrentUser("right"));
  EXPECT_TRUE(users->IsCurrentUserAdmin());
}

}  // namespace
