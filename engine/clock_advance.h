// How far the group clock moves for a stretch of wall time at a play rate.
#pragma once

#include <cstdint>

// Rate 0 is normal speed, r > 0 runs at 2r and r < 0 at 1 / (2|r|).
// Slow rates divide; the part of the division that does not make a whole
// microsecond is carried in remainder to the next call, so even the slowest
// rates move the clock on short ticks. Other rates clear the carry.
uint64_t ClockAdvance(uint64_t elapsedUs, int rate, uint64_t* remainder);
