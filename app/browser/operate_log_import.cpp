#include "app/browser/operate_log_import.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/shell/shell_utility.h"
#include "app/shell/sqlite_db.h"
#include "base/utility.h"

namespace {

constexpr size_t kUserChars = 127;
// The most the program reads back of a text column.
constexpr size_t kDescriptionBytes = 3095;

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Read-only, and nothing in the file's schema runs: no triggers, no views,
// no functions that the schema names.
Database OpenUntrusted(const std::string& path) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  Database db(raw, &sqlite3_close_v2);
  if (opened != SQLITE_OK) return Database(nullptr, &sqlite3_close_v2);
  const bool configured =
      sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
      sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK &&
      sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr) == SQLITE_OK &&
      sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr) == SQLITE_OK;
  return configured ? std::move(db) : Database(nullptr, &sqlite3_close_v2);
}

Statement Prepare(sqlite3* db, const char* text) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, text, -1, &raw, nullptr) != SQLITE_OK) {
    DebugTrace("import: %s", sqlite3_errmsg(db));
    sqlite3_finalize(raw);
    raw = nullptr;
  }
  return Statement(raw, &sqlite3_finalize);
}

// True when userlog is a real table (a file that is no database fails here).
bool HasOperateLogTable(sqlite3* db) {
  const Statement query =
      Prepare(db, "select type from sqlite_master where name='userlog' collate nocase");
  if (!query || sqlite3_step(query.get()) != SQLITE_ROW) return false;
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
  return type && std::strcmp(type, "table") == 0;
}

bool IsValidUtf8(const char* text, int bytes) {
  if (std::memchr(text, 0, bytes)) return false;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder.decode(QByteArrayView(text, bytes));
  return !decoder.hasError();
}

// The column as text when it is one, within maxBytes and valid UTF-8.
bool ReadText(sqlite3_stmt* row, int column, size_t maxBytes, std::string& out) {
  if (sqlite3_column_type(row, column) != SQLITE_TEXT) return false;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  const int bytes = sqlite3_column_bytes(row, column);
  if (!text || static_cast<size_t>(bytes) > maxBytes || !IsValidUtf8(text, bytes)) return false;
  out.assign(text, bytes);
  return true;
}

// "yyyy-mm-dd hh:mm:ss" of a real date and time, as SQLite's datetime()
// writes it; the program compares these texts to select ranges.
bool IsTimeText(const std::string& text) {
  static constexpr char kPattern[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof(kPattern) - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
  }
  const auto field = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
  const int month = field(5, 2);
  const int day = field(8, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(field(0, 4), month) &&
         field(11, 2) <= 23 && field(14, 2) <= 59 && field(17, 2) <= 59;
}

bool ReadRow(sqlite3_stmt* row, OperateLogRow& out) {
  if (sqlite3_column_type(row, 0) != SQLITE_INTEGER ||
      sqlite3_column_type(row, 1) != SQLITE_INTEGER)
    return false;
  const sqlite3_int64 code = sqlite3_column_int64(row, 1);
  if (code < INT32_MIN || code > INT32_MAX) return false;
  out.id = static_cast<int>(sqlite3_column_int64(row, 0));
  out.operation = static_cast<int>(code);
  // The user's name in characters, as the program reads it back.
  if (!ReadText(row, 2, 4 * kUserChars, out.userName) ||
      CutUtf8(out.userName, kUserChars) != out.userName)
    return false;
  if (!ReadText(row, 3, 64, out.updateTime) || !IsTimeText(out.updateTime)) return false;
  out.description.clear();
  return sqlite3_column_type(row, 4) == SQLITE_NULL ||
         ReadText(row, 4, kDescriptionBytes, out.description);
}

ImportResult ReadSourceRows(const std::string& source, std::vector<OperateLogRow>& rows) {
  const Database db = OpenUntrusted(source);
  if (!db || !HasOperateLogTable(db.get())) return ImportResult::kNotOperateLog;
  const Statement query = Prepare(
      db.get(), "select id, operation, username, updatetime, description from userlog order by id");
  if (!query) return ImportResult::kNotOperateLog;
  int step;
  while ((step = sqlite3_step(query.get())) == SQLITE_ROW) {
    OperateLogRow row;
    if (!ReadRow(query.get(), row)) return ImportResult::kRowRefused;
    rows.push_back(std::move(row));
  }
  return step == SQLITE_DONE ? ImportResult::kImported : ImportResult::kRowRefused;
}

bool InsertAll(const std::string& database, const std::vector<OperateLogRow>& rows) {
  CSqliteDB target;
  if (!target.Open(database) || !target.TableExists() || !target.Execute("begin immediate"))
    return false;
  for (const OperateLogRow& row : rows) {
    if (!target.InsertRow(row)) {
      target.Execute("rollback");
      return false;
    }
  }
  if (target.Execute("commit")) return true;
  target.Execute("rollback");
  return false;
}

}  // namespace

ImportResult ImportOperateLog(const std::string& source, const std::string& database,
                              int* imported) {
  if (imported) *imported = 0;
  if (IsSameFile(source, database)) return ImportResult::kOwnDatabase;
  std::vector<OperateLogRow> rows;
  const ImportResult read = ReadSourceRows(source, rows);
  if (read != ImportResult::kImported) return read;
  if (rows.empty()) return ImportResult::kNothingToImport;
  if (!InsertAll(database, rows)) return ImportResult::kWriteFailed;
  if (imported) *imported = static_cast<int>(rows.size());
  return ImportResult::kImported;
}
