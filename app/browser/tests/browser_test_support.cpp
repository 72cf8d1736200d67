/*
 * Gives the browser's tests their surroundings: an engine that starts once, folders and recordings
 * made on demand, and direct access to the program's database. PrepareTest has to run before
 * anything that needs the engine. Whatever writes files starts from NewFolder, so tests do not
 * meet each other's data. Sqlite reads databases through the separate sqlite3 tool, so results can
 * be checked without going through CSqliteDB.
 */
#include "app/browser/tests/browser_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "app/core/setting.h"
#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"
#include "app/ui/dlg_msg_tip.h"
#include "engine/kamu.h"
#include "tests/support/english_texts.h"
#include "tools/medium/medium_generator.h"

namespace {

bool g_engine_started = false;

// Environments set up in an order this file does not decide, so the engine
// starts with the first test that needs it and only stops here.
class EngineEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    if (g_engine_started) _KAMU_UnInitialize();
    CSqliteDB::Release();
  }
};

// Registers while the program's statics are initialised, before the tests run; GoogleTest owns the
// object and deletes it.
const auto* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Makes one shell word of the text. A single quote closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

void PrepareTest() {
  // The settings are loaded before the engine starts, and both happen once; the language is set
  // again for every test.
  if (!g_engine_started) {
    CSetting::GetInstance()->Load({"browser_tests"});
    _KAMU_Initialize();
    g_engine_started = true;
  }
  UseEnglishLanguage();
}

const DeviceLogDay& DeviceLogMedium(const std::string& family) {
  static std::map<std::string, DeviceLogDay> made;
  // References into a std::map stay valid when other families are added, so callers may keep the
  // result. If no day folder was made, the folder stays empty and the next call tries again.
  DeviceLogDay& day = made[family];
  if (!day.folder.empty()) return day;
  MediumOptions options;
  options.root = NewFolder() + family;
  options.channels = 1;
  options.seconds = 3;
  options.periods = 2;  // the second is an alarm recording
  options.width = 176;
  options.height = 144;
  options.fps = 5;
  options.formats = {"avi"};
  options.eventLogs = family;
  MediumResult result;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  if (result.dayFolders.empty()) return day;
  day.folder = result.dayFolders.front();
  day.events = DeviceEventsOfDay(family, result, day.folder);
  return day;
}

BoxAnswers::BoxAnswers()
    : answer_(std::make_unique<CDialogAnswer>([this](QDialog& box) {
        // The answer holds this, so the object must stay where it was made for as long as it
        // lives. Boxes that are neither a message nor a file chooser are rejected without being
        // counted.
        if (auto* message = dynamic_cast<CDlgMsgTip*>(&box)) {
          messages << message->Text();
          return IDOK;
        }
        auto* chooser = dynamic_cast<QFileDialog*>(&box);
        if (!chooser) return int(QDialog::Rejected);
        ++choosers;
        if (choose.isEmpty()) return int(QDialog::Rejected);
        chooser->selectFile(choose);
        // Runs with the choice already set but before the chooser returns as accepted.
        if (afterChoose) afterChoose();
        return int(QDialog::Accepted);
      })) {}

std::string Sqlite(const std::string& database, const std::string& sql) {
  const std::string script = NewFolder() + "script.sql";
  // The temporary stream closes at the end of this statement, so the script is completely written
  // before the shell opens it.
  std::ofstream(script) << sql;
  const std::string command = "sqlite3 -batch " + Quote(database) + " < " + Quote(script);
  // The pipe carries only standard output, so error texts of the tool are not in the result.
  // pclose waits for the tool to end.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string out;
  char buffer[4096];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof(buffer), pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::string Fixture(const std::string& name) {
  // A fixture that cannot be opened gives an empty text rather than an error.
  std::ifstream in(std::string(TARNVIEW_SOURCE_DIR) + "/app/browser/tests/fixtures/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string NewFolder() {
  QTemporaryDir dir(QDir::homePath() + "/browser-test-XXXXXX");
  dir.setAutoRemove(false);  // inside the test program's private home
  return dir.path().toStdString() + "/";
}

std::string ProgramDatabase() { return CSqliteDB::GetInstance()->GetPath(); }

void ClearProgramDatabase() { CSqliteDB::GetInstance()->Execute("delete from userlog"); }

std::vector<int> LoggedCodes() {
  std::vector<int> codes;
  std::istringstream lines(Sqlite(ProgramDatabase(), "select operation from userlog order by id;"));
  // Expects one number per line; std::stoi throws on anything else.
  for (std::string line; std::getline(lines, line);) codes.push_back(std::stoi(line));
  return codes;
}

void LogIn(const std::string& user, bool checked) {
  CUserMgr::GetInstance()->SetCurrentUser(user, std::string(), checked);
}

MediumResult SmallMedium(int periods, std::vector<std::string> formats,
                         const std::string& password) {
  MediumOptions options;
  // The medium gets its own subfolder below the new folder.
  options.root = NewFolder() + "medium";
  options.channels = 1;
  options.seconds = 2;
  options.periods = periods;
  options.width = 176;
  options.height = 144;
  options.fps = 5;
  options.formats = std::move(formats);
  options.password = password;
  MediumResult result;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  return result;
}
