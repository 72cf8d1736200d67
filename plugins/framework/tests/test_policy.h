// A policy over tiny text recordings, so the search engine can be tested on
// files made in a temporary folder. Name: CH<channel>_<YYYYMMDD>_<HHMMSS>[_A].tst
// (A marks an alarm recording). Content: "duration=<ms>", "names" (the file
// carries input names), "broken" (the open fails), or "throws on open" or
// "throws on read" (std::bad_alloc, as from an allocation that fails).
#pragma once

#include <filesystem>
#include <string>

#include "plugins/framework/rec_search.h"

class TestPolicy : public CRecSearch {
 public:
  std::unique_ptr<CRecFile> OpenFile(const char* path, int channel, const PasswordEntry* passwords, int count,
                                     int refuse, int* error) override;
  const char* CheckFileName(const char* path) override;
  int GetChannels(const char* path, std::vector<int>& channels) override;
  bool IsAlarmFile(const char* path) override;
  int GetStartTime(const char* path, SYSTEMTIME* start) override;
  int GetFrameRate(const char* path, int* framesPerSecond) override;
  int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) override;
  int SearchMatchFile(const char* path, void* user, SearchSetCallback callback) override;
};

// Writes one test recording and returns its path.
std::filesystem::path WriteRecording(const std::filesystem::path& folder, int channel, const std::string& date,
                                     const std::string& time, const std::string& content, bool alarm = false);
