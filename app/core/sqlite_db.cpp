#include "app/core/sqlite_db.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "app/core/app_folders.h"
#include "app/core/shell_utility.h"
#include "base/auto_lock.h"
#include "base/utility.h"

namespace {

CSqliteDB* instance = nullptr;

constexpr size_t kPathBytes = 512;
constexpr size_t kUserChars = 127;
constexpr size_t kTimeChars = 63;
constexpr size_t kTextBytes = 3095;

// Column text by name (the first column whose name matches without regard
// to case); empty when none matches.
std::string ColumnText(sqlite3_stmt* statement, const char* name) {
  for (int i = 0; i < sqlite3_column_count(statement); ++i) {
    if (sqlite3_stricmp(sqlite3_column_name(statement, i), name) != 0) continue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
    return text ? std::string(text).substr(0, kTextBytes) : std::string();
  }
  return {};
}

int ColumnInt(sqlite3_stmt* statement, const char* name) {
  for (int i = 0; i < sqlite3_column_count(statement); ++i)
    if (sqlite3_stricmp(sqlite3_column_name(statement, i), name) == 0)
      return sqlite3_column_int(statement, i);
  return 0;
}

// When the file was last modified before 2013-06-01 00:00:00 local time,
// that time; otherwise none. Only the modification time counts: Linux keeps
// no reliable creation time, and the change time moves with every chmod or
// copy.
std::optional<time_t> OlderThanCutOff(const std::string& path) {
  struct stat st {};
  // A link is judged by nothing: Open refuses it instead of replacing it.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const SYSTEMTIME cutOff{2013, 6, 0, 1, 0, 0, 0, 0};
  if (st.st_mtime >= SystemTimeToTime(cutOff)) return std::nullopt;
  return st.st_mtime;
}

// SQLite's rollback journal of the database at path.
std::string JournalOf(const std::string& path) { return path + "-journal"; }

// Moves a file, never over another one; false with errno set when not moved.
bool MoveNoReplace(const std::string& from, const std::string& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// Moves the old database beside itself under a name with its modification
// time ("data-19700101-000012.db"), never over another file: a PC whose clock
// was never set stamps every write near 1970, and its log must survive the
// fresh start. Its journal goes with it: a transaction cut off leaves one
// behind, which belongs to the old database's pages, not to the fresh one's.
// A name whose journal is already there is passed over, as that journal would
// be taken for the moved database's own.
void MoveAside(const std::string& path, time_t modified) {
  tm local{};
  localtime_r(&modified, &local);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "-%Y%m%d-%H%M%S", &local);
  const std::string stem = path.substr(0, path.size() - 3) + stamp;  // without ".db"
  for (int n = 1; n < 100; ++n) {
    const std::string aside = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".db";
    struct stat st {};
    if (lstat(JournalOf(aside).c_str(), &st) == 0) continue;
    if (MoveNoReplace(path, aside)) {
      if (!MoveNoReplace(JournalOf(path), JournalOf(aside)) && errno != ENOENT)
        DebugTrace("sqlite3: the old database's journal could not go with it: %s", path.c_str());
      return;
    }
    if (errno != EEXIST) break;
  }
  DebugTrace("sqlite3: the old database stays, it could not be moved aside: %s", path.c_str());
}

// Local time as the table's own default writes it.
std::string LocalTimeText() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

std::string ResolveFolderLinks(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  char* real = realpath(folder.c_str(), nullptr);
  if (!real) return path;
  std::string resolved = std::string(real) + "/" + path.substr(slash + 1);
  free(real);
  return resolved;
}

const char CSqliteDB::kCreateStatement[] =
    "create table userlog(id INTEGER PRIMARY KEY AUTOINCREMENT,username VARCHAR(128),"
    "operation INTEGER,updatetime TIMESTAMP default (datetime('now', 'localtime')),"
    "description DESCRIPTION VARCHAR(256) default null)";

CSqliteDB* CSqliteDB::GetInstance() {
  if (!instance) {
    instance = new CSqliteDB;
    instance->OpenDefault(AppFolders::Default().data);
  }
  return instance;
}

void CSqliteDB::Release() {
  delete instance;
  instance = nullptr;
}

CSqliteDB::~CSqliteDB() { Close(); }

int CSqliteDB::OpenDefault(const std::string& dataFolder) {
  CreatePrivateFolder(dataFolder);
  const std::string path = dataFolder + "data.db";
  path_ = path;
  if (const std::optional<time_t> modified = OlderThanCutOff(path)) MoveAside(path, *modified);
  if (!Open(path)) {
    DebugTrace("sqlite3: OpenDB() failed: %s", path.c_str());
    return 0;
  }
  if (!TableExists()) CreateTable();
  return 1;
}

int CSqliteDB::Open(const std::string& path) {
  CAutoLock hold(&lock_);
  if (path_.empty()) path_ = path;
  if (db_ || path.size() >= kPathBytes) return 0;
  // A new database file gets a private mode: the log names users.
  const mode_t old = umask(077);
  // A link in the database's place could send the log's writes to any file
  // of the user's; it is refused, not followed.
  const int result =
      sqlite3_open_v2(ResolveFolderLinks(path).c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  umask(old);
  if (result != SQLITE_OK) {
    link_refused_ = db_ && sqlite3_extended_errcode(db_) == SQLITE_CANTOPEN_SYMLINK;
    DebugTrace("sqlite3: %s", link_refused_ ? "a symbolic link is not followed"
                              : db_         ? sqlite3_errmsg(db_)
                                            : "out of memory");
    sqlite3_close(db_);
    db_ = nullptr;
    return 0;
  }
  // The GUI thread writes the log: it waits for another writer only briefly,
  // and a row that cannot be written now is kept for the next write.
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  return 1;
}

int CSqliteDB::Close() {
  CAutoLock hold(&lock_);
  WritePending();
  if (!pending_.empty()) DebugTrace("sqlite3: %zu operate-log rows not written", pending_.size());
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  return 1;
}

int CSqliteDB::Execute(const char* statement) {
  CAutoLock hold(&lock_);
  if (!db_ || !statement) return 0;
  char* error = nullptr;
  if (sqlite3_exec(db_, statement, nullptr, nullptr, &error) != SQLITE_OK) {
    DebugTrace("sqlite3: %s", error ? error : "error");
    sqlite3_free(error);
    return 0;
  }
  return 1;
}

sqlite3_stmt* CSqliteDB::Prepare(const std::string& statement,
                                 const std::vector<std::string>& texts) {
  sqlite3_stmt* prepared = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, statement.c_str(), -1, &prepared, nullptr) != SQLITE_OK) {
    DebugTrace("sqlite3: %s", db_ ? sqlite3_errmsg(db_) : "database closed");
    return nullptr;
  }
  for (size_t i = 0; i < texts.size(); ++i)
    sqlite3_bind_text(prepared, static_cast<int>(i + 1), texts[i].c_str(),
                      static_cast<int>(texts[i].size()), SQLITE_TRANSIENT);
  return prepared;
}

bool CSqliteDB::TableExists() {
  CAutoLock hold(&lock_);
  sqlite3_stmt* statement =
      Prepare("select name from sqlite_master where type='table' and name=?", {"userlog"});
  const bool found = statement && sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return found;
}

int CSqliteDB::CreateTable() {
  Execute(kCreateStatement);
  return 1;
}

int CSqliteDB::ReadRows(const std::string& statement, const std::vector<std::string>& parameters,
                        std::vector<OperateLogRow>& rows) {
  CAutoLock hold(&lock_);
  sqlite3_stmt* prepared = Prepare(statement, parameters);
  if (!prepared) return 0;
  int step;
  while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
    OperateLogRow row;
    row.id = ColumnInt(prepared, "id");
    row.userName = CutUtf8(ColumnText(prepared, "username"), kUserChars);
    row.operation = ColumnInt(prepared, "operation");
    row.updateTime = CutUtf8(ColumnText(prepared, "updatetime"), kTimeChars);
    row.description = ColumnText(prepared, "description");
    rows.push_back(std::move(row));
  }
  if (step != SQLITE_DONE) DebugTrace("sqlite3: %s", sqlite3_errmsg(db_));
  sqlite3_finalize(prepared);
  return 1;
}

int CSqliteDB::SelectRows(std::vector<OperateLogRow>& rows, const std::string& user,
                          const std::string& start, const std::string& end) {
  std::string statement = "select * from userlog";
  std::vector<std::string> parameters;
  if (!user.empty()) {
    statement += " where username=?";
    parameters.push_back(user);
  }
  if (!start.empty() && !end.empty()) {
    statement += parameters.empty() ? " where " : " and ";
    statement += "updatetime>=? and updatetime<=?";
    parameters.push_back(start);
    parameters.push_back(end);
  }
  return ReadRows(statement, parameters, rows);
}

int CSqliteDB::SelectAll(std::vector<OperateLogRow>& rows) {
  return ReadRows("select * from userlog", {}, rows);
}

int CSqliteDB::InsertValues(const char* statement, const std::string& user, int code,
                            const std::vector<std::string>& rest) {
  CAutoLock hold(&lock_);
  sqlite3_stmt* prepared = Prepare(statement, {user});
  if (!prepared) return 0;
  sqlite3_bind_int(prepared, 2, code);
  for (size_t i = 0; i < rest.size(); ++i)
    sqlite3_bind_text(prepared, static_cast<int>(i + 3), rest[i].c_str(),
                      static_cast<int>(rest[i].size()), SQLITE_TRANSIENT);
  const bool done = sqlite3_step(prepared) == SQLITE_DONE;
  if (!done) DebugTrace("sqlite3: %s", sqlite3_errmsg(db_));
  sqlite3_finalize(prepared);
  return done ? 1 : 0;
}

bool CSqliteDB::WritePending() {
  while (!pending_.empty()) {
    if (!InsertRow(pending_.front())) return false;
    pending_.pop_front();
  }
  return true;
}

int CSqliteDB::Insert(const std::string& description, const std::string& user, int code) {
  CAutoLock hold(&lock_);
  // Rows kept from failed writes go first, so that the log stays in order.
  if (WritePending()) {
    const int written =
        description.empty()
            ? InsertValues("insert into userlog(username,operation) values(?,?)", user, code, {})
            : InsertValues("insert into userlog(username,operation,description) values(?,?,?)",
                           user, code, {description});
    if (written) return 1;
  }
  if (pending_.size() == kMaxPendingRows) pending_.pop_front();
  pending_.push_back(OperateLogRow{0, user, code, LocalTimeText(), description});
  return 0;
}

int CSqliteDB::InsertRow(const OperateLogRow& row) { return InsertRows({&row, 1}); }

int CSqliteDB::InsertRows(std::span<const OperateLogRow> rows) {
  CAutoLock hold(&lock_);
  // An empty description is stored as the column's default, null.
  sqlite3_stmt* prepared = Prepare(
      "insert into userlog(username,operation,updatetime,description) values(?,?,?,?)", {});
  if (!prepared) return 0;
  bool done = true;
  for (const OperateLogRow& row : rows) {
    sqlite3_bind_text(prepared, 1, row.userName.data(), static_cast<int>(row.userName.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(prepared, 2, row.operation);
    sqlite3_bind_text(prepared, 3, row.updateTime.data(), static_cast<int>(row.updateTime.size()),
                      SQLITE_STATIC);
    if (row.description.empty())
      sqlite3_bind_null(prepared, 4);
    else
      sqlite3_bind_text(prepared, 4, row.description.data(),
                        static_cast<int>(row.description.size()), SQLITE_STATIC);
    done = sqlite3_step(prepared) == SQLITE_DONE;
    if (!done) {
      DebugTrace("sqlite3: %s", sqlite3_errmsg(db_));
      break;
    }
    sqlite3_reset(prepared);
  }
  sqlite3_finalize(prepared);
  return done ? 1 : 0;
}
