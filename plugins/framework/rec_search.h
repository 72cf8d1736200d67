// A plug-in's naming and search policy, and the search engine that every
// plug-in shares: day folders, listing and grouping recordings into channel
// sets, probing them, and checking files and folders.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/framework/fenu_types.h"
#include "plugins/framework/rec_file.h"

// One listed recording; a file that holds several channels gives one record
// per channel.
struct FileRecord {
  std::string path;
  SYSTEMTIME start;  // zero when the name gives none
  int channel;
};

class CRecSearch {
 public:
  virtual ~CRecSearch() = default;

  // Creates and opens the recording that fits the name. On failure returns
  // null with *error set (1 when no recording class fits the name).
  virtual std::unique_ptr<CRecFile> OpenFile(const char* path, int channel, const PasswordEntry* passwords,
                                             int count, int refuse, int* error) = 0;
  // The file name part of path when the policy accepts it, else null.
  virtual const char* CheckFileName(const char* path) = 0;
  // Appends the 0-based channels the file holds; 1, or 0 when not accepted.
  virtual int GetChannels(const char* path, std::vector<int>& channels) = 0;
  virtual bool IsAlarmFile(const char* path) = 0;
  virtual int GetStartTime(const char* path, SYSTEMTIME* start) = 0;
  virtual int GetFrameRate(const char* path, int* framesPerSecond) = 0;

  // The set searches behind FENU_SearchFile and FENU_SearchMatchFile.
  virtual int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) = 0;
  virtual int SearchMatchFile(const char* path, void* user, SearchSetCallback callback) = 0;
  // Device event logs; only one plug-in has them.
  virtual int SearchEvent(const char* folder, void* user, SearchEventCallback callback);

  int SearchDay(const char* root, void* user, SearchDayCallback callback);
  int CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse, TerminalInfo* terminal,
                IONameBlock* ioNames);
  int CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                  TerminalInfo* terminal, IONameBlock* ioNames);

  // "YYYY-MM-DD..." with year 1970-2050, month 1-12, day 1-31.
  static bool ParseDayFolderName(const std::string& name, int* year, int* month, int* day);

 protected:
  // Appends the accepted files of folder that match pattern.
  void ListFiles(const std::string& folder, std::string_view pattern, std::vector<FileRecord>& files);
  // The generic set search and set matching over files named by pattern.
  int SearchFileByPattern(const char* dayFolder, std::string_view pattern, void* user, SearchSetCallback callback);
  int SearchMatchFileByPattern(const char* path, std::string_view pattern, void* user,
                               SearchSetCallback callback);
  // Fills start, duration, alarm flag and input names of a set from the first
  // member that settles them; false when a member does not open.
  bool ProbeSet(ChannelSetRecord& set);

 private:
  int CheckFolderAt(const std::string& folder, const PasswordEntry* passwords, int count, int refuse,
                    TerminalInfo* terminal, IONameBlock* ioNames);
};

// The plug-in's one policy object, created on first use; each plug-in
// defines it.
CRecSearch& GetRecSearch();

// Copies text into a fixed path buffer; false (buffer untouched) when it does
// not fit with its terminating NUL.
bool CopyPath(char (&buffer)[MAX_PATH], const std::string& text);
