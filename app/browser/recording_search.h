// The recording search through the engine's check and search exports: the
// days, file groups and device events of a folder or of one file's period,
// on the calling thread. The file page's search shows what it finds.
#pragma once

#include <string>

#include "app/core/search_results.h"

class CRecordingSearch {
 public:
  // The folder road: the folder's recordings, or with the day search those of
  // the first day folder found in it.
  static void SearchFolder(SearchResults& results);
  // The file road: the file and the files of its period beside it, and the
  // device events of its folder.
  static void SearchFile(const std::string& file, SearchResults& results);
};
