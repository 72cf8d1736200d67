// The engine's play rates: rate 0 plays at normal speed, a rate r > 0 2r
// times as fast and a rate r < 0 2|r| times as slow. The group clock and
// the program's rate texts both take the factor from here.
#pragma once

#include <cstdint>

// How many times faster (rate >= 0) or slower (rate < 0) than normal speed.
constexpr uint64_t PlayRateFactor(int rate) {
  return rate == 0 ? 1 : 2 * static_cast<uint64_t>(rate < 0 ? -int64_t{rate} : rate);
}
