// Shared pieces of the file page's tests: file groups made to measure and a
// searched medium.
#pragma once

#include <string>
#include <vector>

#include "app/core/search_results.h"

// One group: the first member's path, start, duration, alarm flag and the
// number of input names; channels 0 .. members - 1.
FileGroupRecord MakeGroup(const std::string& firstPath, const SYSTEMTIME& start,
                          uint32_t durationMs, int alarm = 0, int ioNames = 0, int members = 1);
SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// What the main window's search finds in the day folder of a generated
// medium with device logs (two periods, the second an alarm recording).
const SearchResults& SearchedMedium();
