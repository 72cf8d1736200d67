// Naming and search policy of the ".264" and ".avi" recordings: 26-character
// names, channel sets grouped by the name prefix up to the start time, and
// the devices' event logs.
#pragma once

#include <vector>

#include "plugins/framework/rec_search.h"

class CFileSearchQELT : public CRecSearch {
 public:
  std::unique_ptr<CRecFile> OpenFile(const char* path, int channel, const PasswordEntry* passwords,
                                     int count, int refuse, int* error) override;
  const char* CheckFileName(const char* path) override;
  int GetChannels(const char* path, std::vector<int>& channels) override;
  bool IsAlarmFile(const char* path) override;
  int GetStartTime(const char* path, SYSTEMTIME* start) override;
  int GetFrameRate(const char* path, int* framesPerSecond) override;
  int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) override;
  int SearchMatchFile(const char* path, void* user, SearchSetCallback callback) override;
  int SearchEvent(const char* folder, void* user, SearchEventCallback callback) override;

 private:
  void GroupByPrefix(std::vector<FileRecord>& files, void* user, SearchSetCallback callback);
  // Keeps the members whose recording has a plausible length.
  static ChannelSetRecord FilterByDuration(const ChannelSetRecord& set);
};
