// How far the group clock moves for a stretch of wall time at a play rate.
#pragma once

#include <cstdint>

// The rate's factor is PlayRateFactor (engine/play_rate.h).
// Slow rates divide; the part of the division that does not make a whole
// microsecond is carried in remainder to the next call, so even the slowest
// rates move the clock on short ticks. Other rates clear the carry.
uint64_t ClockAdvance(uint64_t elapsedUs, int rate, uint64_t* remainder);
