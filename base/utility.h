// Folder, file, time and text helpers of the base library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/win_types.h"

// Seconds since 1970-01-01 00:00:00 of the calendar fields (milliseconds and
// day of week ignored); 64-bit so that dates after 2038 keep their order.
int64_t SystemTimeToSeconds(const SYSTEMTIME& time);

// a - b in whole seconds, the magnitude truncated toward zero.
int SystemTimeDiffSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b);

// True when every character is a decimal digit; an empty text gives true.
bool IsAllDigits(const char* text);

// Appends the pieces of text between separators to out; n separators give
// n + 1 pieces, empty pieces included.
void SplitString(const std::string& text, char separator, std::vector<std::string>& out);
