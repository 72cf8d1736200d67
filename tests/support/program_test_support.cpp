/*
 * Builds media under HOME, pumps the Qt event loop while a test waits, and reads the operate log
 * by running the sqlite3 tool on the database in the default data folder. Both log readers share
 * one query helper and differ in the column they ask for and the shape they return.
 */
#include "tests/support/program_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/app_folders.h"
#include "tools/medium/medium_generator.h"

std::string MakeMedium(const std::string& folder, MediumOptions options) {
  // HOME must be set, as a path cannot be built from null. The folder is emptied next, so a second
  // call with the same name replaces the first medium.
  options.root = (std::filesystem::path(std::getenv("HOME")) / folder).string();
  std::filesystem::remove_all(options.root);
  MediumResult result;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  return options.root + "/";
}

const std::string& GeneratedMedium() {
  static const std::string root = [] {
    MediumOptions options = SmallMediumOptions("", 2, 2, 3);
    // Across midnight: two periods on the first day, one on the next.
    options.start = SYSTEMTIME{2013, 5, 3, 1, 23, 58, 30, 0};
    options.eventLogs = "tesk";
    return MakeMedium("program-medium", options);
  }();
  return root;
}

bool PumpUntil(const std::function<bool()>& done) {
  // A guard against a hang, not a measure of speed.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The condition is tested before any event runs, so one that already holds returns at once. It
  // is called again after every round and should be cheap to repeat.
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

namespace {

// (operation, column) of every operate-log row, oldest first, as the sqlite3
// tool prints them: the number first, so a bar in the text is the text's.
std::vector<std::pair<int, std::string>> OperateLogColumn(const std::string& column) {
  const std::string db = AppFolders::Default().data + "data.db";
  const std::string command = "sqlite3 -separator '|' '" + db + "' 'select operation, " + column +
                              " from userlog order by id'";
  // Closing the pipe is left to the pointer. If it cannot be opened, the loop is skipped and the
  // result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  std::vector<std::pair<int, std::string>> rows;
  char line[1024];
  while (pipe && std::fgets(line, sizeof(line), pipe.get())) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t bar = text.find('|');
    // Only the first bar splits: "5|a|b" gives 5 and "a|b". A line without a bar is passed over.
    if (bar != std::string::npos)
      rows.emplace_back(std::stoi(text.substr(0, bar)), text.substr(bar + 1));
  }
  return rows;
}

}  // namespace

std::vector<std::pair<std::string, int>> OperateLogRows() {
  std::vector<std::pair<std::string, int>> rows;
  for (const auto& [operation, user] : OperateLogColumn("username"))
    rows.emplace_back(user, operation);
  return rows;
}

std::vector<std::pair<int, std::string>> OperateLogEntries(size_t from) {
  std::vector<std::pair<int, std::string>> rows = OperateLogColumn("description");
  // Clamped to the row count: 2 of 5 rows leaves the last three, and 9 of 5 leaves none.
  rows.erase(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(std::min(from, rows.size())));
  return rows;
}
