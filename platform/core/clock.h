// Millisecond tick counter and the local wall-clock time as calendar fields.
#pragma once

#include <cstdint>

#include "platform/core/win_types.h"

namespace platform {

// Milliseconds of the steady clock, wrapping at 2^32 (about every 49.7 days).
uint32_t GetTickCount();

// The local time now, milliseconds and day of week filled.
void GetLocalTime(SYSTEMTIME& out);

// Calendar fields of seconds since 1970 in local time, day of week filled and
// milliseconds 0; all zero when the C library cannot convert it.
SYSTEMTIME LocalSystemTime(int64_t seconds);

}  // namespace platform
