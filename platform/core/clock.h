// Millisecond tick counter and the local wall-clock time as calendar fields.
#pragma once

#include <cstdint>

#include "platform/core/win_types.h"

namespace platform {

// Milliseconds of the steady clock, wrapping at 2^32 (about every 49.7 days).
uint32_t GetTickCount();

// The local time now, milliseconds and day of week filled.
void GetLocalTime(SYSTEMTIME& out);

}  // namespace platform
