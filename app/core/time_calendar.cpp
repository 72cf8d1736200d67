/*
 * Formats durations and calendar times as text and does calendar arithmetic in whole seconds.
 * SystemTimeToTime reads its fields as local time, and SystemTimeAddSeconds goes through that
 * count and back, so carries over midnight, month ends and leap days need no code here.
 */
#include <cstdio>
#include <ctime>
#include <string>

#include "app/core/shell_utility.h"
#include "platform/core/clock.h"

std::string FormatHms(int seconds) {
  char text[48];
  // Hours do not wrap at 24: 90000 seconds gives "25:00:00".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60,
                seconds % 60);
  return text;
}

// The form grows with the value: 59 gives "59s", 60 gives "01:00" and 3600 gives "01:00:00".
std::string FormatDurationShort(int seconds) {
  if (seconds < 60) return std::to_string(seconds) + "s";
  if (seconds < 3600) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
  }
  return FormatHms(seconds);
}

std::string FormatSystemTime(const SYSTEMTIME& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return text;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 30;
  }
}

int64_t SystemTimeToTime(const SYSTEMTIME& t) {
  std::tm fields{};
  // std::tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and
  // months from 1.
  fields.tm_year = t.wYear - 1900;
  fields.tm_mon = t.wMonth - 1;
  fields.tm_mday = t.wDay;
  fields.tm_hour = t.wHour;
  fields.tm_min = t.wMinute;
  fields.tm_sec = t.wSecond;
  // Let the C library decide whether daylight saving applies on that date;
  // forcing it off puts every summer time an hour late.
  fields.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&fields));
}

SYSTEMTIME TimeToSystemTime(int64_t seconds) { return platform::LocalSystemTime(seconds); }

SYSTEMTIME SystemTimeAddSeconds(const SYSTEMTIME& time, int seconds) {
  return TimeToSystemTime(SystemTimeToTime(time) + static_cast<int64_t>(seconds));
}

int SecondsBetweenTimesOfDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  // The dates are ignored, so the result is negative when b is earlier in the day: 23:59:50 to
  // 00:00:10 gives -86380, not 20.
  return ((b.wHour - a.wHour) * 60 + b.wMinute - a.wMinute) * 60 + b.wSecond - a.wSecond;
}

bool ParseTimeOfDay(std::string_view text, SYSTEMTIME& time) {
  // sscanf needs a terminated string, which a string_view does not promise, hence the bounded
  // copy.
  const std::string copy(text.substr(0, 255));
  int hour = 0, minute = 0, second = 0;
  // All three numbers are required. On failure time stays untouched, and on success its date
  // fields are kept.
  if (std::sscanf(copy.c_str(), "%d:%d:%d", &hour, &minute, &second) != 3) return false;
  time.wHour = static_cast<uint16_t>(hour);
  time.wMinute = static_cast<uint16_t>(minute);
  time.wSecond = static_cast<uint16_t>(second);
  return true;
}
