// Naming and search policy of ".grec" recordings. A name has 43 characters:
// dashes at 8, 15, 22 and 29, the start date YYMMDD at 9, the start time
// HHMMSS at 16, the frame rate at 32 (character - '0'), the event flag at 33
// ('0' and '1' are normal recordings) and the channel at 35 ('1' is channel 0).
#pragma once

#include "plugins/framework/pattern_rec_search.h"
#include "plugins/qelt/file_h264.h"

class CFileSearchVLM : public CPatternRecSearch<CFileH264> {
 public:
  CFileSearchVLM();
  const char* CheckFileName(const char* path) override;
  int GetChannels(const char* path, std::vector<int>& channels) override;
  bool IsAlarmFile(const char* path) override;
  int GetStartTime(const char* path, SYSTEMTIME* start) override;
  int GetFrameRate(const char* path, int* framesPerSecond) override;
};
