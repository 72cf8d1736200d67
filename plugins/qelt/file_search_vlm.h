// Naming and search policy of ".grec" recordings. A name has 43 characters:
// dashes at 8, 15, 22 and 29, the start date YYMMDD at 9, the start time
// HHMMSS at 16, the frame rate at 32 (character - '0'), the event flag at 33
// ('0' and '1' are normal recordings) and the channel at 35 ('1' is channel 0).
#pragma once

#include "plugins/framework/rec_search.h"

class CFileSearchVLM : public CRecSearch {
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
};
