#include "app/browser/operate_log_import.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/shell_utility.h"
#include "app/core/sqlite_db.h"
#include "base/utility.h"

namespace {

constexpr size_t kUserChars = 127;
// The most the program reads back of a text column.
constexpr size_t kDescriptionBytes = 3095;
constexpr size_t kTimeBytes = 64;
// The longest valid row, with room for its record header and two 64-bit
// numbers: SQLite builds no value and reads no stored row beyond it, so a
// hostile file cannot make it allocate more.
constexpr int kLongestRow = 4 * kUserChars + kTimeBytes + kDescriptionBytes + 64;
// Rows read and written between two progress reports; small enough that a
// Cancel takes effect at once.
constexpr size_t kBatchRows = 1000;

using Database = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

bool IsSameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Only a regular file is opened: a FIFO would block the open for ever, and
// a link could be turned to another file between this check and the open.
ImportResult CheckSourceFile(const std::string& source, const std::string& database) {
  if (IsSameFile(source, database)) return ImportResult::kOwnDatabase;
  struct stat st {};
  if (lstat(source.c_str(), &st) != 0) return ImportResult::kNotOperateLog;
  return S_ISREG(st.st_mode) ? ImportResult::kImported : ImportResult::kNotRegularFile;
}

// Read-only, never through a link, and nothing in the file's schema runs:
// no triggers, no views, no functions that the schema names.
Database OpenUntrusted(const std::string& path) {
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(ResolveFolderLinks(path).c_str(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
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

// True when userlog is a real table (a file that is no database fails here)
// whose columns are all stored: a generated column would compute values
// that the file does not hold, of any size.
bool HasOperateLogTable(sqlite3* db) {
  const Statement query =
      Prepare(db, "select type from sqlite_master where name='userlog' collate nocase");
  if (!query || sqlite3_step(query.get()) != SQLITE_ROW) return false;
  const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
  if (!type || std::strcmp(type, "table") != 0) return false;
  const Statement generated =
      Prepare(db, "select count(*) from pragma_table_xinfo('userlog') where hidden in (2, 3)");
  return generated && sqlite3_step(generated.get()) == SQLITE_ROW &&
         sqlite3_column_int(generated.get(), 0) == 0;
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
  if (!ReadText(row, 3, kTimeBytes, out.updateTime) || !IsTimeText(out.updateTime)) return false;
  out.description.clear();
  return sqlite3_column_type(row, 4) == SQLITE_NULL ||
         ReadText(row, 4, kDescriptionBytes, out.description);
}

// The program's database in one write transaction, rolled back unless
// committed.
class Transaction {
 public:
  bool Begin(const std::string& database) {
    active_ = target_.Open(database) && target_.TableExists() && target_.Execute("begin immediate");
    return active_;
  }
  bool Insert(const std::vector<OperateLogRow>& rows) { return target_.InsertRows(rows); }
  bool Commit() {
    active_ = !target_.Execute("commit");
    return !active_;
  }
  ~Transaction() {
    if (active_) target_.Execute("rollback");
  }

 private:
  CSqliteDB target_;
  bool active_ = false;
};

// The share of [first, last] that lies before id, in per cent.
int PercentOf(sqlite3_int64 id, sqlite3_int64 first, sqlite3_int64 last) {
  if (last <= first) return 100;
  const long double done = static_cast<long double>(id) - first;
  return static_cast<int>(100 * done / (static_cast<long double>(last) - first));
}

// The source's rows in row-id order: the table's own order, so SQLite
// needs no sort and holds no more than a page of the file at a time.
class SourceRows {
 public:
  ImportResult Open(const std::string& source) {
    db_ = OpenUntrusted(source);
    if (!db_ || !HasOperateLogTable(db_.get())) return ImportResult::kNotOperateLog;
    sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, kLongestRow);
    const Statement span = Prepare(db_.get(), "select min(rowid), max(rowid) from userlog");
    if (!span || sqlite3_step(span.get()) != SQLITE_ROW) return ImportResult::kNotOperateLog;
    first_ = sqlite3_column_int64(span.get(), 0);
    last_ = sqlite3_column_int64(span.get(), 1);
    query_ = Prepare(db_.get(),
                     "select id, operation, username, updatetime, description, rowid "
                     "from userlog order by rowid");
    return query_ ? ImportResult::kImported : ImportResult::kNotOperateLog;
  }

  // Up to kBatchRows rows into batch; kRowRefused for a malformed one.
  ImportResult Next(std::vector<OperateLogRow>& batch) {
    batch.clear();
    while (batch.size() < kBatchRows) {
      const int step = sqlite3_step(query_.get());
      if (step == SQLITE_DONE) return ImportResult::kImported;
      if (step != SQLITE_ROW || !ReadRow(query_.get(), batch.emplace_back()))
        return ImportResult::kRowRefused;
      percent_ = PercentOf(sqlite3_column_int64(query_.get(), 5), first_, last_);
    }
    return ImportResult::kImported;
  }

  int percent() const { return percent_; }

 private:
  Database db_{nullptr, &sqlite3_close_v2};
  Statement query_{nullptr, &sqlite3_finalize};
  sqlite3_int64 first_ = 0;
  sqlite3_int64 last_ = 0;
  int percent_ = 0;
};

ImportResult CopyRows(SourceRows& rows, Transaction& target, const ImportProgress& progress,
                      int& copied) {
  std::vector<OperateLogRow> batch;
  batch.reserve(kBatchRows);
  do {
    const ImportResult read = rows.Next(batch);
    if (read != ImportResult::kImported) return read;
    if (!target.Insert(batch)) return ImportResult::kWriteFailed;
    copied += static_cast<int>(batch.size());
    if (progress && !progress(rows.percent())) return ImportResult::kCancelled;
  } while (batch.size() == kBatchRows);
  return ImportResult::kImported;
}

}  // namespace

ImportResult ImportOperateLog(const std::string& source, const std::string& database,
                              int* imported, const ImportProgress& progress) {
  if (imported) *imported = 0;
  const ImportResult checked = CheckSourceFile(source, database);
  if (checked != ImportResult::kImported) return checked;
  SourceRows rows;
  const ImportResult opened = rows.Open(source);
  if (opened != ImportResult::kImported) return opened;
  Transaction target;
  if (!target.Begin(database)) return ImportResult::kWriteFailed;
  int copied = 0;
  const ImportResult copy = CopyRows(rows, target, progress, copied);
  if (copy != ImportResult::kImported) return copy;
  if (copied == 0) return ImportResult::kNothingToImport;
  if (!target.Commit()) return ImportResult::kWriteFailed;
  if (imported) *imported = copied;
  return ImportResult::kImported;
}
