/*
 * Adds a log row under the current user's name, passing a null description as empty text.
 */
#include "app/core/operate_log.h"

#include "app/core/sqlite_db.h"
#include "app/core/user_mgr.h"

void WriteOperateLog(OperateCode code, const char* description) {
  const std::string user = CUserMgr::GetInstance()->GetCurrentUserName();
  CSqliteDB::GetInstance()->Insert(description ? description : "", user, code);
}
