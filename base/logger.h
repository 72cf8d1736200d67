// Per-module log writer: time-stamped lines in a rolling file of the user's
// log folder, which is kept under a size limit. Settings come from LOG.INI
// in the program's folder, section "LOG": LEVEL (lowest level written,
// default 2) and SIZE (folder limit in megabytes, 6 to 1024, default 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/mutex_lock.h"
#include "platform/core/win_types.h"

class CLogger {
 public:
  // The module's instance: settings from GetModuleFolder()/LOG.INI, files
  // in <per-user data folder>/tarnview/Log/. Created on the first call; not
  // locked, so the first call comes from one thread.
  static CLogger* GetInstance();
  // Closes the file and destroys the instance.
  static void FreeInstance();

  // programFolder holds LOG.INI; logFolder (ending with '/') takes the files.
  // An empty logFolder stands for the per-user one, looked up when the first
  // line is written: a library's instance is made when the library is
  // loaded, before its program may have pointed the user's folders elsewhere.
  CLogger(const std::string& programFolder, const std::string& logFolder);
  virtual ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  void SetModuleName(const char* name);
  void SetLevel(int level);
  // A limit outside 6 to 1024 megabytes becomes 5.
  void SetSizeLimit(int megabytes);
  int GetLevel() const { return level_; }
  int GetSizeLimit() const { return sizeLimit_; }

  // Lines below the level are dropped; others are written under the lock.
  void Write(int level, const char* text);
  void WriteFormat(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // Closes the current file; the next line opens a new one.
  void Close();

  // A file holding more than this many bytes is replaced before the next line.
  static constexpr uint64_t kRollBytes = 1048576;
  static constexpr size_t kLineChars = 10240;

 private:
  bool OpenFile();
  void WriteLine(const char* text);

  std::string settingsPath_;
  int sizeLimit_ = 5;
  int level_ = 2;
  std::string logFolder_;
  std::string filePath_;
  SYSTEMTIME startTime_{};
  SYSTEMTIME currentTime_{};
  uint64_t fileSize_ = 0;
  int fd_ = -1;
  std::string moduleName_ = "unknow";
  CMutexLock lock_;
};

// One file of a log folder.
struct LogFileEntry {
  std::string path;
  uint64_t size = 0;
  uint16_t dosDate = 0;  // last-write time, local, as DOS date and time
  uint16_t dosTime = 0;
};

// Lists the files of folder oldest first (equal times keep the listing
// order) and sums their sizes. False when the folder cannot be listed.
bool ListLogFiles(const std::string& folder, std::vector<LogFileEntry>& list, uint64_t& totalBytes);

// When the files of folder hold at least megabytes MiB, deletes them from
// the oldest on until less remains; files that cannot be deleted are passed
// over.
void TrimLogFolder(const std::string& folder, int megabytes);
