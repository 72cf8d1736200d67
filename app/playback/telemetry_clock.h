// Where a played recording lies on the day charts: its date, its start
// second of the day and its first time stamp, so that a sample's time stamp
// becomes a second of the day.
#pragma once

#include <cstdint>

#include "plugins/framework/fenu_types.h"

struct TelemetryClock {
  SYSTEMTIME date{};
  int startSecond = 0;
  uint64_t firstTimeStamp = 0;  // microseconds
  uint32_t durationMs = 0;

  void Set(const FileInfo& info) {
    date = info.start;
    startSecond = info.start.wHour * 3600 + info.start.wMinute * 60 + info.start.wSecond;
    firstTimeStamp = info.firstTimeStamp;
    durationMs = info.durationMs;
  }
  // The start second plus the whole seconds since the first time stamp (a
  // sample before it counts back).
  int SecondOf(uint64_t timeStamp) const {
    const auto elapsed = static_cast<int64_t>(timeStamp - firstTimeStamp);
    return static_cast<int>(static_cast<double>(elapsed) / 1000000.0 + startSecond);
  }
};
