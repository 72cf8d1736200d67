// Tick and SYSTEMTIME helpers of utility.h.
#include <limits>

#include "base/utility.h"
#include "platform/core/clock.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Division truncates toward zero, so 1 is taken off when there is a remainder and the signs
// differ: -1 / 12 gives -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1970-01-01 of a proleptic Gregorian date; a month outside 1 to
// 12 is carried into the year so that the result stays ordered.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Month 0 gives carry -1 and becomes December of the year before; month 13 gives carry 1 and
  // becomes January of the next.
  const int64_t carry = FloorDiv(month - 1, 12);
  year += carry;
  month -= carry * 12;
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // previous year.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  // The 153 / 5 formula gives the days before a month counted from March: April is 1, and (153 +
  // 2) / 5 = 31.
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4, year 369 of it, day 306 and
// month part 10: 1 January 1970.
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 cannot land in the wrong year.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthPart = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  // Parts 0 to 9 are March to December; 10 and 11 are January and February, which the next line
  // moves to the following year.
  month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The range SystemTimeToFileTime accepts.
bool IsValid(const SYSTEMTIME& t) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
    return false;
  const int days = kDays[t.wMonth - 1] + (t.wMonth == 2 && IsLeapYear(t.wYear) ? 1 : 0);
  return t.wDay <= days && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

int64_t ToMilliseconds(const SYSTEMTIME& t) {
  return SystemTimeToSeconds(t) * 1000 + t.wMilliseconds;
}

}  // namespace

bool IsTickElapsed(uint32_t startTick, uint32_t intervalMs) {
  const uint32_t now = platform::GetTickCount();
  if (now >= startTick) return now - startTick >= intervalMs;
  // After a wrap the unsigned subtraction still gives the distance: from 0xFFFFFFF0 to 0x10 is 32,
  // less 1 is 31.
  return now - startTick - 1u >= intervalMs;
}

bool IsTickElapsedAt(uint32_t startTick, uint32_t nowTick, uint32_t intervalMs) {
  // Unlike IsTickElapsed, a lower nowTick counts as elapsed whatever the interval.
  return nowTick < startTick || nowTick - startTick >= intervalMs;
}

// Does not validate its input and leaves out the milliseconds.
int64_t SystemTimeToSeconds(const SYSTEMTIME& time) {
  const int64_t days = DaysFromCivil(time.wYear, time.wMonth, time.wDay);
  return days * kSecondsPerDay + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
}

int CompareSystemTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const int64_t x = SystemTimeToSeconds(a), y = SystemTimeToSeconds(b);
  return x > y ? 1 : (x < y ? -1 : 0);
}

SYSTEMTIME& AddSecondsToSystemTime(SYSTEMTIME& out, const SYSTEMTIME& in, int seconds) {
  const SYSTEMTIME source = in;  // out and in may be the same record
  out = source;
  if (!IsValid(source)) return out;
  const int64_t total = SystemTimeToSeconds(source) + seconds;
  int64_t days = total / kSecondsPerDay;
  int64_t secondOfDay = total % kSecondsPerDay;
  // Before 1970 the remainder can be negative: a total of -1 becomes second 86399 of day -1.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  int64_t year = 0;
  int month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  // out still equals the input here, so a result outside the year range leaves the time unchanged.
  if (year < 1601 || year > 30827) return out;
  out.wYear = static_cast<uint16_t>(year);
  out.wMonth = static_cast<uint16_t>(month);
  out.wDay = static_cast<uint16_t>(day);
  // The remainder can be as low as -6, so 7 is added before the 4 that stands for Thursday, with
  // Sunday as 0.
  out.wDayOfWeek = static_cast<uint16_t>(((days % 7) + 7 + 4) % 7);  // 1970-01-01: Thursday
  out.wHour = static_cast<uint16_t>(secondOfDay / 3600);
  out.wMinute = static_cast<uint16_t>(secondOfDay / 60 % 60);
  out.wSecond = static_cast<uint16_t>(secondOfDay % 60);
  return out;
}

int SystemTimeDiffSeconds(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  const int64_t seconds = (ToMilliseconds(a) - ToMilliseconds(b)) / 1000;  // toward zero
  // Held at the int limits, since the cast below could not represent a larger gap.
  if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}
