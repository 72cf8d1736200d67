// What one recording search found: a snapshot the search worker fills alone
// and hands to the main window whole, never touched again by the worker.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/core/file_group.h"
#include "plugins/framework/fenu_types.h"

struct SearchResults {
  std::string path;  // the folder searched, or the file's folder
  bool daySearch = false;
  bool accepted = false;  // a plug-in took the folder or file
  char pluginName[48] = {};
  TerminalInfo terminal{};
  IONameBlock ioNames{};
  std::vector<FileGroupRecord> groups;  // ascending by start time
  std::vector<EventRecord> events;      // ascending by time
  std::vector<DayRecord> days;          // in the order the plug-in reported them
  // One entry per event code found: the alarm input's name from ioNames for
  // codes 1001 to 1016 (empty when unnamed), empty for other codes. The
  // event type text is made from it where it is shown.
  std::map<int32_t, std::string> eventInputNames;
};
