// Naming and search policy of ".krel" recordings. A name reads
// "H" YYYYMMDD "-" HHMMSS, an event letter ('N' normal), three free
// characters and the channel mask as two hexadecimal digits, then ".krel";
// the files of one period share all but the last ten characters of their
// path.
#pragma once

#include "plugins/framework/rec_search.h"

class CFileSearchKrel : public CRecSearch {
 public:
  std::unique_ptr<CRecFile> OpenFile(const char* path, int channel, const PasswordEntry* passwords,
                                     int count, int refuse, int* error) override;
  const char* CheckFileName(const char* path) override;
  int GetChannels(const char* path, std::vector<int>& channels) override;
  bool IsAlarmFile(const char* path) override;
  int GetStartTime(const char* path, SYSTEMTIME* start) override;
  // The first mask digit read as a base-36 digit; 25 when that is not 1-60.
  int GetFrameRate(const char* path, int* framesPerSecond) override;

  int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) override;
  // 1 when the file's folder lists no ".krel" file, else 0.
  int SearchMatchFile(const char* path, void* user, SearchSetCallback callback) override;

 private:
  // Takes the records after lead that belong to its period out of files and
  // builds the set of the lead and them, one entry per channel.
  static ChannelSetRecord TakeGroup(std::vector<FileRecord>& files, size_t lead);
  // Probes the set and reports it; false when it does not probe.
  bool Report(ChannelSetRecord& set, void* user, SearchSetCallback callback);
};
