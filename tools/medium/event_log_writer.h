// The recorders' event logs beside the recordings of each day folder: the
// older devices' single "tesk.log", or the newer devices' "Alarm_*.bin" and
// "Operate_*.bin". Layouts: docs/formats/device-event-logs.md.
#pragma once

#include <string>
#include <vector>

#include "platform/core/win_types.h"
#include "tools/medium/medium_generator.h"

struct DeviceEvent {
  SYSTEMTIME time;  // UTC
  int kind;         // 1 operation, 2 alarm, 3 system
  int code;         // the event codes of the plug-in contract
};

// What a device logs for the periods of the medium that lie in dayFolder, in
// time order: the start of each period (a system event for "tesk", an
// operation for "pellam"), alarm inputs 1 (code 1001) and the speed alarm
// (1019) one and two seconds into each alarm period, and an operation at the
// end of each period.
std::vector<DeviceEvent> DeviceEventsOfDay(const std::string& family, const MediumResult& result,
                                           const std::string& dayFolder);

// Writes the logs of family ("tesk" or "pellam") into every day folder of
// the medium.
bool WriteDeviceEventLogs(const std::string& family, const MediumResult& result,
                          std::string* error);
