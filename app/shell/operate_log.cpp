/*
 * Stores a log entry under the user current at the call; a null description becomes empty text.
 */
#include "app/shell/operate_log.h"

#include "app/shell/sqlite_db.h"
#include "app/shell/user_mgr.h"

void WriteOperateLog(OperateCode code, const char* description) {
  const std::string user = CUserMgr::GetInstance()->GetCurrentUserName();
  CSqliteDB::GetInstance()->Insert(description ? description : "", user, code);
}
