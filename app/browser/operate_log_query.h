// Reading the operate log for the log page: whose rows the session may see,
// the query through CSqliteDB and the order of the listed rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/sqlite_db.h"

class CUserMgr;

// The user whose rows the session lists; no value lists everyone's. Only an
// administrator whose password was checked in this process may choose:
// everyone's rows (allUsers) or one user's. Every other session lists its
// own rows, whatever it asked for, also when its name is empty.
std::optional<std::string> OperateLogScope(const CUserMgr& users, bool allUsers,
                                           const std::string& chosenUser);

// Rows of the user (all users without one) inside [start, end], compared as
// text and applied only when both are given; sorted by SortOperateRowsByTime.
// 1, or 0 when the database cannot be read.
int QueryOperateRows(CSqliteDB& db, const std::optional<std::string>& user,
                     const std::string& start, const std::string& end,
                     std::vector<OperateLogRow>& rows);

// Oldest first by the time text; rows of the same second in id order.
void SortOperateRowsByTime(std::vector<OperateLogRow>& rows);
