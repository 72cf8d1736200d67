// Shared pieces of the program's tests: a generated medium, waiting for the
// GUI thread to take what workers posted, and the operate log as the sqlite3
// tool reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct MediumOptions;

// Writes a fresh medium of those options (their root aside) into the folder
// of that name in the test program's private home, where programs running at
// once never share it; its root with a trailing '/'.
std::string MakeMedium(const std::string& folder, MediumOptions options);
// A medium of two day folders (".264" recordings of two channels, two
// periods on the first day and one on the second) with device event logs,
// made once per test program.
const std::string& GeneratedMedium();
// Lets posted events run until done() holds; false when it never does.
bool PumpUntil(const std::function<bool()>& done);
// (user, operation) of every operate-log row, oldest first.
std::vector<std::pair<std::string, int>> OperateLogRows();
// (operation, description) of every operate-log row after the first `from`,
// oldest first.
std::vector<std::pair<int, std::string>> OperateLogEntries(size_t from = 0);
