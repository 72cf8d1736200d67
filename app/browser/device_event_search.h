// Device event logs for the log page: the search of one folder through the
// engine and the ASF/AVI plug-in, and the kind and time filter of the list.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "plugins/framework/fenu_types.h"

// The plug-in that reads the devices' event logs.
inline constexpr char kDeviceLogPlugin[] = "libfenu_asfavi.so";

enum class EventSearchResult {
  kDone,          // the folder was searched (it may hold no logs)
  kUnreadable,    // the folder cannot be listed, or its path is too long
  kPluginFailed,  // the engine refused the search (an unknown plug-in, say)
};

// Appends every event of the folder's logs to events, in the order the
// plug-in reports them; a folder without events (a medium's root) gives
// those of the folders right below it, by name.
EventSearchResult SearchDeviceEvents(const std::string& folder, const char* plugin,
                                     std::vector<EventRecord>& events);

struct EventFilter {
  bool operate = true;  // kind 1
  bool alarm = true;    // kind 2
  bool system = true;   // kind 3
  bool hasRange = false;
  SYSTEMTIME start{};  // both ends inclusive, to the second
  SYSTEMTIME end{};
};

bool EventPassesFilter(const EventRecord& event, const EventFilter& filter);

// The event time as the device list shows it, "2013-05-01 06:10:00".
QString FormatEventTime(const SYSTEMTIME& time);
