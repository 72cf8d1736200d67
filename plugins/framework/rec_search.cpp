/*
 * Implements the parts of the search that do not depend on a format: finding day folders, listing
 * recordings and checking files or folders. Names, channels and start times come from the
 * plug-in's virtual methods, and files are opened through its OpenFile. CheckFolder walks day
 * folders through CheckFolderAt and passes accepted files to CheckFile. Paths that do not fit
 * MAX_PATH with their NUL are skipped with a trace, and the search goes on.
 */
#include "plugins/framework/rec_search.h"

#include <cstdlib>
#include <cstring>

#include "base/utility.h"
#include "platform/core/dir_listing.h"

namespace {

std::string WithSeparator(const std::string& folder) {
  // An empty folder stays empty, since adding a separator would turn it into the root folder.
  return (folder.empty() || folder.back() == '/') ? folder : folder + '/';
}

bool IsDigitRun(const std::string& text, size_t count) {
  return text.size() >= count && IsAllDigits(text.substr(0, count).c_str());
}

}  // namespace

bool CopyPath(char (&buffer)[MAX_PATH], const std::string& text) {
  // The terminating NUL needs a byte too, so the longest text that fits has MAX_PATH - 1
  // characters.
  if (text.size() >= MAX_PATH) {
    DebugTrace("path skipped, longer than %zu bytes: %s", MAX_PATH - 1, text.c_str());
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

int CRecSearch::SearchEvent(const char*, void*, SearchEventCallback) { return kFenuOk; }

bool CRecSearch::ParseDayFolderName(const std::string& name, int* year, int* month, int* day) {
  std::vector<std::string> pieces;
  SplitString(name, '-', pieces);
  // Only the day piece may carry more text: "2024-05-07_x" gives day 7, while a longer year or
  // month piece is rejected. The outputs are written only after every test has passed.
  if (pieces.size() < 3 || pieces[0].size() != 4 || pieces[1].size() != 2) return false;
  if (!IsDigitRun(pieces[0], 4) || !IsDigitRun(pieces[1], 2) || !IsDigitRun(pieces[2], 2)) return false;
  const int y = std::atoi(pieces[0].c_str());
  const int m = std::atoi(pieces[1].c_str());
  const int d = std::atoi(pieces[2].substr(0, 2).c_str());
  if (y < 1970 || y > 2050 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  *year = y;
  *month = m;
  *day = d;
  return true;
}

int CRecSearch::SearchDay(const char* root, void* user, SearchDayCallback callback) {
  const std::string folder = WithSeparator(root ? root : "");
  std::vector<platform::DirEntry> entries;
  platform::ListFolder(folder, "*-*-*", entries);
  for (const platform::DirEntry& entry : entries) {
    DayRecord day{};
    if (!entry.isDirectory || !ParseDayFolderName(entry.name, &day.year, &day.month, &day.day)) continue;
    if (CopyPath(day.path, folder + entry.name + '/')) callback(&day, user);
  }
  return kFenuOk;
}

void CRecSearch::ListFiles(const std::string& folder, std::string_view pattern, std::vector<FileRecord>& files) {
  std::vector<platform::DirEntry> entries;
  platform::ListFolder(folder, pattern, entries);
  for (const platform::DirEntry& entry : entries) {
    const std::string path = WithSeparator(folder) + entry.name;
    if (entry.isDirectory || path.size() >= MAX_PATH || !CheckFileName(path.c_str())) {
      if (path.size() >= MAX_PATH) DebugTrace("recording skipped, path too long: %s", path.c_str());
      continue;
    }
    SYSTEMTIME start{};
    // A failed call may have filled part of start, so it is zeroed again to keep "no start time"
    // recognisable.
    if (!GetStartTime(path.c_str(), &start)) start = SYSTEMTIME{};
    std::vector<int> channels;
    GetChannels(path.c_str(), channels);
    // A file for which no channel was reported adds no record.
    for (int channel : channels) files.push_back(FileRecord{path, start, channel});
  }
}

int CRecSearch::CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                          TerminalInfo* terminal, IONameBlock* ioNames) {
  if (!path || !CheckFileName(path)) return kFenuFail;
  std::vector<int> channels;
  GetChannels(path, channels);
  int error = kFenuFail;
  // The first channel stands for the whole file, or 0 when none was reported; OpenFile's own error
  // is passed on, so an encrypted file stays distinguishable from a broken one.
  std::unique_ptr<CRecFile> file =
      OpenFile(path, channels.empty() ? 0 : channels.front(), passwords, count, refuse, &error);
  if (!file) return error;
  // The results are ignored on purpose of the check: a recording without these blocks still
  // passes, and the getters accept null outputs.
  file->GetTerminalInfo(terminal);
  file->GetIONames(ioNames);
  return kFenuOk;
}

int CRecSearch::CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                            TerminalInfo* terminal, IONameBlock* ioNames) {
  if (!folder) return kFenuFail;
  // CheckFolderAt joins names directly to the folder, so the separator has to be there already.
  return CheckFolderAt(WithSeparator(folder), passwords, count, refuse, terminal, ioNames);
}

// Enters day folders only, and never through a link, so the walk ends.
int CRecSearch::CheckFolderAt(const std::string& folder, const PasswordEntry* passwords, int count, int refuse,
                              TerminalInfo* terminal, IONameBlock* ioNames) {
  std::vector<platform::DirEntry> entries;
  if (!platform::ListFolder(folder, "*.*", entries)) return kFenuFail;
  int result = kFenuFail;
  for (const platform::DirEntry& entry : entries) {
    const std::string path = folder + entry.name;
    if (path.size() >= MAX_PATH) {
      DebugTrace("entry skipped, path too long: %s", path.c_str());
      continue;
    }
    if (entry.isDirectory) {
      int y, m, d;
      if (entry.isSymlink || entry.name[0] == '.' || !ParseDayFolderName(entry.name, &y, &m, &d)) continue;
      result = CheckFolderAt(path + '/', passwords, count, refuse, terminal, ioNames);
      // A day folder ends the walk with any result but plain failure, including the one for a
      // password that does not fit.
      if (result != kFenuFail) return result;
    } else if (CheckFileName(path.c_str())) {
      result = CheckFile(path.c_str(), passwords, count, refuse, terminal, ioNames);
      // A file ends the walk only when it opens. After another error the later entries are still
      // tried, and if none ends the walk, the result of the last one tried is returned.
      if (result == kFenuOk) return result;
    }
  }
  return result;
}
