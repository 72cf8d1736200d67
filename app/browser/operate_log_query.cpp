/*
 * Decides whose operate-log rows a session may list, turns that decision and an optional time
 * range into one select with bound parameters, and sorts what comes back by time.
 */
#include "app/browser/operate_log_query.h"

#include <algorithm>
#include <tuple>

#include "app/core/user_mgr.h"

std::optional<std::string> OperateLogScope(const CUserMgr& users, bool allUsers,
                                           const std::string& chosenUser) {
  if (!users.IsCurrentUserAdmin()) return users.GetCurrentUserName();
  if (allUsers) return std::nullopt;
  return chosenUser;
}

int QueryOperateRows(CSqliteDB& db, const std::optional<std::string>& user,
                     const std::string& start, const std::string& end,
                     std::vector<OperateLogRow>& rows) {
  std::string statement = "select * from userlog";
  std::vector<std::string> parameters;
  // An empty name is a name too: it must not widen the query to all users.
  if (user) {
    statement += " where username=?";
    parameters.push_back(*user);
  }
  if (!start.empty() && !end.empty()) {
    // The parameter list also tells whether a where was already written: after a user the range
    // joins with and, without one it opens the clause.
    statement += parameters.empty() ? " where " : " and ";
    statement += "updatetime>=? and updatetime<=?";
    parameters.push_back(start);
    parameters.push_back(end);
  }
  if (!db.ReadRows(statement, parameters, rows)) return 0;
  SortOperateRowsByTime(rows);
  return 1;
}

void SortOperateRowsByTime(std::vector<OperateLogRow>& rows) {
  // Times compare character by character, so this is time order only while they share one
  // fixed-width form.
  std::stable_sort(rows.begin(), rows.end(), [](const OperateLogRow& a, const OperateLogRow& b) {
    return std::tie(a.updateTime, a.id) < std::tie(b.updateTime, b.id);
  });
}
