// Naming and search policy of ".h264" recordings. A name has 32 characters:
// dashes at 3, 6, 13 and 20, the channel at 5 ('1' is channel 0), the start
// time HHMMSS at 7, the frame rate at 24 (character - 96) and the event flag
// at 25 ('0' is a normal recording). Names carry no date.
#pragma once

#include "plugins/framework/pattern_rec_search.h"
#include "plugins/ulko/file_ulko.h"

class CFileSearchUlko : public CPatternRecSearch<CFileUlko> {
 public:
  CFileSearchUlko();
  const char* CheckFileName(const char* path) override;
  int GetChannels(const char* path, std::vector<int>& channels) override;
  bool IsAlarmFile(const char* path) override;
  int GetStartTime(const char* path, SYSTEMTIME* start) override;
  int GetFrameRate(const char* path, int* framesPerSecond) override;
};
