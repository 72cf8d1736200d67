/*
 * Reads the steady clock for elapsed milliseconds and the real-time clock for the date.
 * GetLocalTime leaves the calendar conversion to LocalSystemTime and adds the milliseconds itself.
 */
#include "platform/core/clock.h"

#include <time.h>

#include <chrono>

namespace platform {

uint32_t GetTickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Keeps the low 32 bits, so an unsigned difference survives one wrap: 5 - 0xFFFFFFFB gives 10.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void GetLocalTime(SYSTEMTIME& out) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  out = LocalSystemTime(now.tv_sec);
  // Has to follow the assignment above, which sets the milliseconds to 0.
  out.wMilliseconds = static_cast<uint16_t>(now.tv_nsec / 1000000);
}

SYSTEMTIME LocalSystemTime(int64_t seconds) {
  const time_t value = static_cast<time_t>(seconds);
  tm local{};
  SYSTEMTIME out{};
  if (!localtime_r(&value, &local)) return out;
  // tm counts years from 1900 and months from 0.
  out.wYear = static_cast<uint16_t>(local.tm_year + 1900);
  out.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
  out.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
  out.wDay = static_cast<uint16_t>(local.tm_mday);
  out.wHour = static_cast<uint16_t>(local.tm_hour);
  out.wMinute = static_cast<uint16_t>(local.tm_min);
  out.wSecond = static_cast<uint16_t>(local.tm_sec);
  return out;
}

}  // namespace platform
