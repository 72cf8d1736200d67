/*
 * Gives dialog tests a clean state and answers the boxes they open. SetUp removes the stored
 * database and configuration, loads the settings anew, clears the accounts and then installs the
 * answerer, which tells message boxes from the rest. TearDown removes the answerer before it
 * releases the settings. The operate log is read back with the sqlite3 command line tool, apart
 * from the program's own database class.
 */
#include "app/shell/tests/dialog_test_env.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/core/language.h"
#include "app/core/setting.h"
#include "app/core/sqlite_db.h"
#include "app/core/tests/shell_test_folders.h"
#include "app/core/user_mgr.h"
#include "app/shell/application_setup.h"
#include "app/ui/dlg_msg_tip.h"

void DialogTest::SetUp() {
  SetUpApplication();
  messages.clear();
  messageResult = IDOK;
  onBox = nullptr;
  CSqliteDB::Release();
  std::filesystem::remove(AppFolders::Default().data + "data.db");
  CSetting::Release();
  std::filesystem::remove(AppFolders::Default().config + "APP_CONFIG_NAME");
  CSetting* setting = CSetting::GetInstance();
  setting->Load({"tarnview"});
  // The first opening of the language list completes it once, for good.
  std::vector<std::string> names;
  int selected = 0;
  setting->FillLanguageCombo(names, selected);
  CUserMgr* users = CUserMgr::GetInstance();
  users->SetLoginRequired(true);
  for (const auto& [user, stored] : users->GetUsers()) users->DeleteUser(user);
  users->SetCurrentUser("", "", false);
  // One answer at a time, also when a test starts over with SetUp.
  answer_.reset();
  answer_ = std::make_unique<CDialogAnswer>([this](QDialog& box) {
    if (auto* tip = dynamic_cast<CDlgMsgTip*>(&box)) {
      messages.push_back(tip->Text());
      return messageResult;
    }
    // Shown first because ResultOf tells an open box from a closed one by its visibility.
    box.show();
    // With no onBox set the box is rejected, so it cannot hold up the test.
    const int result = onBox ? onBox(box) : int(QDialog::Rejected);
    box.hide();
    return result;
  });
}

void DialogTest::TearDown() {
  answer_.reset();
  CSetting::Release();
}

void DialogTest::LogIn(const std::string& user, const std::string& password) {
  CUserMgr* users = CUserMgr::GetInstance();
  // A failed ASSERT leaves LogIn but not the calling test, which goes on with the failure
  // recorded.
  ASSERT_TRUE(users->AddUser(user, password));
  ASSERT_TRUE(users->CheckLogin(user, password));
  users->SetCurrentUser(user, password, true);
}

std::vector<std::pair<int, std::string>> DialogTest::LogEntries() {
  const std::string db = AppFolders::Default().data + "data.db";
  // No database file counts as an empty log.
  if (!std::filesystem::exists(db)) return {};
  const std::string command =
      "sqlite3 -separator '|' '" + db +
      "' 'select operation, ifnull(description, \"\") from userlog order by id'";
  // If popen fails the pointer is null: the loop is skipped and pclose is not called.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::vector<std::pair<int, std::string>> rows;
  char line[512];
  while (pipe && std::fgets(line, sizeof(line), pipe.get())) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t bar = text.find('|');
    // Splits at the first bar, so a description may contain more of them: "71|.264,.krel," gives
    // 71 and ".264,.krel,".
    if (bar != std::string::npos)
      rows.emplace_back(std::stoi(text.substr(0, bar)), text.substr(bar + 1));
  }
  return rows;
}

std::string DialogTest::ConfigText() {
  return ReadWholeFile(AppFolders::Default().config + "APP_CONFIG_NAME");
}

int ResultOf(const QDialog& box) { return box.isVisible() ? kStillOpen : box.result(); }
