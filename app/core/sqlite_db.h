// The operate-log database: table userlog in the per-user "data.db", reached
// through SQLite with every value bound as a statement parameter. One
// process-wide instance holds the program's own database; the log page makes
// its own instances to import other database files.
#pragma once

#include <sqlite3.h>

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "base/mutex_lock.h"

struct OperateLogRow {
  int id = 0;
  std::string userName;  // at most 127 characters
  int operation = -1;
  std::string updateTime;  // at most 63 characters
  std::string description;
};

// The path with the links of its folder resolved, so that SQLite's refusal
// to follow links (which covers every part of a path) bears on the file's
// own name alone.
std::string ResolveFolderLinks(const std::string& path);

class CSqliteDB {
 public:
  // The statement that creates table userlog.
  static const char kCreateStatement[];

  static CSqliteDB* GetInstance();
  static void Release();

  CSqliteDB() = default;
  virtual ~CSqliteDB();
  CSqliteDB(const CSqliteDB&) = delete;
  CSqliteDB& operator=(const CSqliteDB&) = delete;

  // Opens <dataFolder>/data.db (dataFolder ends with '/'), first deleting a
  // file last modified before 2013-06-01 00:00:00 local time, and creates
  // the table when missing. 1 ok, 0 failure.
  int OpenDefault(const std::string& dataFolder);
  // 1 ok, 0 failure. The first path opened is remembered.
  int Open(const std::string& path);
  int Close();
  // Runs a fixed statement without rows; 1 ok, 0 when closed or failing.
  int Execute(const char* statement);
  bool TableExists();
  int CreateTable();
  // Appends the rows of a SELECT on userlog, with texts bound to its '?'
  // parameters in order; 1, or 0 when the query cannot be prepared.
  int ReadRows(const std::string& statement, const std::vector<std::string>& parameters,
               std::vector<OperateLogRow>& rows);
  // Rows of one user (all users when empty) inside [start, end] (both
  // compared as text; applied only when both are given), in id order.
  int SelectRows(std::vector<OperateLogRow>& rows, const std::string& user,
                 const std::string& start, const std::string& end);
  int SelectAll(std::vector<OperateLogRow>& rows);
  // A new row with the database's local time. A row that cannot be written
  // (another writer holds the database past a short wait, or it is closed)
  // is kept with its time and written before the next row or at Close; 0
  // then. The oldest kept rows give way beyond kMaxPendingRows.
  int Insert(const std::string& description, const std::string& user, int code);
  static constexpr int kBusyWaitMs = 200;
  static constexpr size_t kMaxPendingRows = 1000;
  // A new row with the row's own time (import).
  int InsertRow(const OperateLogRow& row);
  // New rows with their own times, through one prepared statement; 1 when
  // every row was written, else 0 after the first that failed.
  int InsertRows(std::span<const OperateLogRow> rows);
  std::string GetPath() const { return path_; }
  // True when the last Open failed because the file is a symbolic link.
  bool IsLinkRefused() const { return link_refused_; }

 private:
  // Binds user and code as the first two parameters, rest from the third.
  int InsertValues(const char* statement, const std::string& user, int code,
                   const std::vector<std::string>& rest);
  sqlite3_stmt* Prepare(const std::string& statement, const std::vector<std::string>& texts);
  // Writes the kept rows in order; false when one still fails.
  bool WritePending();

  sqlite3* db_ = nullptr;
  CMutexLock lock_;
  std::string path_;
  std::deque<OperateLogRow> pending_;
  bool link_refused_ = false;
};
