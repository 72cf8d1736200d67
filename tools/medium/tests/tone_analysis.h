// Tests that hear the generator's voice back: where a decoded sound keeps
// its power.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/medium/voice_encoder.h"

// Power of 8 kHz samples at frequency hz (Goertzel).
inline double PowerAt(const std::vector<int16_t>& pcm, double hz) {
  const double coefficient = 2 * std::cos(2 * M_PI * hz / kVoiceSampleRate);
  double s1 = 0, s2 = 0;
  for (int16_t x : pcm) {
    const double s0 = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The strongest frequency from 200 to 2000 Hz, in 5 Hz steps.
inline double StrongestFrequency(const std::vector<int16_t>& pcm) {
  double best = 0, bestPower = -1;
  for (double hz = 200; hz <= 2000; hz += 5) {
    const double power = PowerAt(pcm, hz);
    if (power > bestPower) {
      best = hz;
      bestPower = power;
    }
  }
  return best;
}
