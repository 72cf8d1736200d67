// Shared pieces of the browser's tests: the engine started once, language
// texts, every modal box answered, the sqlite3 tool, the program's database
// and the logged-in user.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/dialog_seam.h"
#include "tools/medium/event_log_writer.h"
#include "tools/medium/medium_generator.h"

// English texts and the engine with its plug-ins; every test starts here.
void PrepareTest();

// A day folder of ".avi" recordings with the device logs of family ("tesk"
// or "pellam"), made once per test program, and the events it holds.
struct DeviceLogDay {
  std::string folder;
  std::vector<DeviceEvent> events;
};
const DeviceLogDay& DeviceLogMedium(const std::string& family);

// Answers every box run while it lives: a file or folder chooser selects
// `choose` (an empty text cancels it; afterChoose runs first when set), a
// message box is confirmed and its text kept.
class BoxAnswers {
 public:
  BoxAnswers();
  QString choose;
  std::function<void()> afterChoose;
  QStringList messages;
  int choosers = 0;

 private:
  std::unique_ptr<CDialogAnswer> answer_;
};

// Runs the SQL through the sqlite3 tool on the database file; its output.
std::string Sqlite(const std::string& database, const std::string& sql);
// The text of a fixture script of tests/fixtures.
std::string Fixture(const std::string& name);
// A new empty folder in the test's home, ending with '/'.
std::string NewFolder();

// The program's own operate log, emptied.
std::string ProgramDatabase();
void ClearProgramDatabase();
// Operation codes of the program's operate log, oldest first.
std::vector<int> LoggedCodes();

// Logs the user in; checked: the password was verified in this process.
void LogIn(const std::string& user, bool checked);

// A new medium of one small channel: periods recordings of two seconds in
// each of formats, encrypted with password when it is not empty.
MediumResult SmallMedium(int periods, std::vector<std::string> formats,
                         const std::string& password = {});
