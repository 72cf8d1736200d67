// Import of another operate-log database into the program's own: the file
// is read as untrusted input and its rows go in whole or not at all.
#pragma once

#include <functional>
#include <string>

enum class ImportResult {
  kImported,         // every row of the file is in the database
  kNothingToImport,  // the file's operate log has no rows
  kOwnDatabase,      // the file is the database itself
  kNotRegularFile,   // a link, folder, pipe or device; never opened
  kNotOperateLog,    // not a database, or no operate-log table in it
  kRowRefused,       // a row is malformed; nothing was imported
  kWriteFailed,      // the database refused a row; nothing was imported
  kCancelled,        // progress asked to stop; nothing was imported
};

// Told after each batch of rows: how far the import got, in per cent of the
// file's span of row ids. False stops the import.
using ImportProgress = std::function<bool(int percent)>;

// Copies the rows of table userlog of source into the database file,
// keeping each row's user, operation, time and description, in one
// transaction. Rows are streamed in batches, so memory stays small for any
// file. imported receives the number of rows copied.
ImportResult ImportOperateLog(const std::string& source, const std::string& database,
                              int* imported = nullptr, const ImportProgress& progress = {});
