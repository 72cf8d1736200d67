/*
 * Appends time-stamped lines to a log file and deletes old files to keep the log folder under its
 * limit. Write and WriteFormat drop lines below the level, take the lock and pass the text to
 * WriteLine, which opens the file on the first line and replaces it once it has grown too large.
 * OpenFile trims the folder before creating a file, so the limit is applied at each opening and
 * not per line. WriteLine and OpenFile expect the lock to be held; it is recursive, so WriteLine
 * can call Close, which takes it again.
 */
#include "base/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/auto_lock.h"
#include "base/date_text.h"
#include "base/utility.h"
#include "platform/core/clock.h"
#include "platform/core/dir_listing.h"
#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace {

CLogger* instance = nullptr;

// "yyyy-mm-dd hh-mm-ss": a file name may not hold ':' on the recorders'
// systems.
std::string FileTimeText(const SYSTEMTIME& time) {
  CTextString text;
  FormatDateTime(text, time);
  text.Replace(':', '-');
  return text.GetString();
}

void ToDosTime(time_t when, uint16_t& dosDate, uint16_t& dosTime) {
  tm local{};
  localtime_r(&when, &local);
  const int year = local.tm_year + 1900;
  if (year < 1980) return;  // DOS dates begin in 1980: sorts first
  // Year, month and day are packed from high bits to low, so a later date is a larger number:
  // 2024-03-05 gives 44 << 9 | 3 << 5 | 5 = 22629. The year offset has seven bits and is capped at
  // 127.
  dosDate = static_cast<uint16_t>(((year - 1980 > 127 ? 127 : year - 1980) << 9) |
                                  ((local.tm_mon + 1) << 5) | local.tm_mday);
  // Seconds are halved to fit five bits, so 10:00:04 and 10:00:05 give the same value and count as
  // equal when sorted.
  dosTime = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

bool WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    // A signal may interrupt write before anything was written; the same bytes are then tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, otherwise the loop might never end.
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CLogger* CLogger::GetInstance() {
  if (!instance) instance = new CLogger(GetModuleFolder(), "");
  return instance;
}

void CLogger::FreeInstance() {
  delete instance;
  instance = nullptr;
}

// The file name is appended directly, so programFolder must end with '/'.
CLogger::CLogger(const std::string& programFolder, const std::string& logFolder)
    : settingsPath_(programFolder + "LOG.INI"), logFolder_(logFolder) {
  platform::GetLocalTime(startTime_);
  currentTime_ = startTime_;
  if (programFolder.empty()) return;  // unknown folder: defaults, never a LOG.INI of the cwd
  level_ = platform::GetProfileInt(settingsPath_, "LOG", "LEVEL", 2);
  // The value goes through SetSizeLimit so that the range check applies to the file's setting as
  // well.
  SetSizeLimit(platform::GetProfileInt(settingsPath_, "LOG", "SIZE", 5));
}

CLogger::~CLogger() { Close(); }

void CLogger::SetModuleName(const char* name) {
  CAutoLock hold(&lock_);
  // The name is used when a file is opened; a file already open keeps its old one.
  moduleName_ = name ? name : "";
}

void CLogger::SetLevel(int level) { level_ = level; }

void CLogger::SetSizeLimit(int megabytes) {
  sizeLimit_ = (megabytes < 6 || megabytes > 1024) ? 5 : megabytes;
}

void CLogger::Write(int level, const char* text) {
  if (level < level_ || !text) return;
  CAutoLock hold(&lock_);
  WriteLine(text);
}

void CLogger::WriteFormat(int level, const char* format, ...) {
  if (level < level_ || !format) return;
  CAutoLock hold(&lock_);
  char text[kLineChars];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A negative length is a formatting error and drops the line. Longer text has already been cut
  // to the buffer by vsnprintf.
  if (length >= 0) WriteLine(text);
}

void CLogger::Close() {
  CAutoLock hold(&lock_);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  fileSize_ = 0;
}

bool CLogger::OpenFile() {
  if (logFolder_.empty()) logFolder_ = platform::DataFolder() + "/tarnview/Log/";
  TrimLogFolder(logFolder_, sizeLimit_);
  platform::GetLocalTime(startTime_);
  currentTime_ = startTime_;
  const std::string path = logFolder_ + moduleName_ + "----" + FileTimeText(startTime_) + "----" +
                           FileTimeText(currentTime_) + ".log";
  if (!FitsPathBuffer(path)) return false;
  CreateFolderTree(logFolder_);
  // Two openings within the same second produce the same name. O_APPEND then continues that file,
  // and the size read below makes its earlier lines count towards rolling.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  struct stat st {};
  fileSize_ = fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  filePath_ = path;
  return true;
}

void CLogger::WriteLine(const char* text) {
  if (fd_ < 0 && !OpenFile()) return;
  // Tested before writing, so a file may pass the mark by one line: at most 1048576 + 10239 bytes.
  if (fileSize_ > kRollBytes) {
    Close();
    if (!OpenFile()) return;
  }
  SYSTEMTIME now{};
  platform::GetLocalTime(now);
  char line[kLineChars];
  int length = std::snprintf(line, sizeof line, "%04d-%02d-%02d   %02d:%02d:%02d   ", now.wYear,
                             now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  // The text is cut so that the line break always fits.
  const size_t room = sizeof line - 1 - 2 - static_cast<size_t>(length);
  const size_t textLength = strnlen(text, room);
  std::memcpy(line + length, text, textLength);
  length += static_cast<int>(textLength);
  std::memcpy(line + length, "\r\n", 2);
  length += 2;
  if (WriteAll(fd_, line, static_cast<size_t>(length))) fileSize_ += static_cast<uint64_t>(length);
}

bool ListLogFiles(const std::string& folder, std::vector<LogFileEntry>& list,
                  uint64_t& totalBytes) {
  list.clear();
  totalBytes = 0;
  std::vector<platform::DirEntry> entries;
  if (!platform::ListFolder(folder, "*.*", entries)) return false;
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDirectory) continue;
    LogFileEntry file;
    file.path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + entry.name;
    struct stat st {};
    // A file that cannot be examined stays in the list with size and time zero, and so sorts to
    // the front.
    if (stat(file.path.c_str(), &st) == 0) {
      file.size = static_cast<uint64_t>(st.st_size);
      ToDosTime(st.st_mtime, file.dosDate, file.dosTime);
    }
    // Insertion sort: <= moves past entries of equal time, which keeps them in listing order.
    auto at = list.begin();
    while (at != list.end() && (at->dosDate < file.dosDate ||
                                (at->dosDate == file.dosDate && at->dosTime <= file.dosTime)))
      ++at;
    totalBytes += file.size;
    list.insert(at, std::move(file));
  }
  return true;
}

void TrimLogFolder(const std::string& folder, int megabytes) {
  // A negative number would turn into a huge limit in the cast. Zero gives a limit no total is
  // below, so deletion is tried on each file.
  if (megabytes < 0) return;
  const uint64_t limit = static_cast<uint64_t>(megabytes) * 1048576u;
  std::vector<LogFileEntry> files;
  uint64_t total = 0;
  if (!ListLogFiles(folder, files, total)) return;
  for (const LogFileEntry& file : files) {
    if (total < limit) break;
    // The total shrinks only when the file is really gone, so a failed deletion makes the loop go
    // on to newer files.
    if (unlink(file.path.c_str()) == 0) total -= file.size;
  }
}
