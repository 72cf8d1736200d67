// The simulated vehicle: a GPS track, acceleration-sensor values, status and
// alarm inputs as functions of time, and the device layouts that carry them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct TelemetrySample {
  bool gpsValid = true;
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  uint16_t speed = 0;    // hundredths of a km/h, as every record holds it
  uint16_t heading = 0;  // hundredths of a degree
  // Acceleration: sensor / sensorScale is in G.
  int16_t sensor[3] = {0, 0, 0};
  int16_t sensorScale = 1;
  uint8_t acc = 1;          // ignition on
  uint8_t lamps = 0;        // bits 0-3
  uint8_t alarmInputs = 0;  // bit n: alarm input n + 1
};

// The vehicle at seconds into the period; alarm periods raise alarm input 1
// (and input 2 every other second).
TelemetrySample SampleTelemetry(double seconds, int period, bool alarm);

// The 20-byte device GPS block: fix letter, speed unit, speed (hundredths),
// degrees, minutes and the fraction that, with the minutes, gives the
// coordinate in 10^-7 degree steps; hemisphere letters last.
std::array<uint8_t, 20> DeviceGpsBlock(const TelemetrySample& sample);

// Raw info frame in the flag layout with sensor, status and GPS parts.
std::vector<uint8_t> FlagInfoFrame(const TelemetrySample& sample);
// Raw info frame in the offset layout: flags, the GPS block's offset, the block.
std::vector<uint8_t> OffsetInfoFrame(const TelemetrySample& sample);

// Degrees, minutes and fraction that encode value (its magnitude) so that
// degrees + trunc(minutes / 60 * 10^7 + fraction / 3600) * 10^-7 gives it back
// to 10^-7 degrees.
struct DeviceCoordinate {
  uint8_t degrees;
  uint8_t minutes;
  uint32_t fraction;
};
DeviceCoordinate EncodeDeviceCoordinate(double value);

// A coordinate as degrees, whole minutes and the minute fraction written as
// the decimal digits after "0." (so fractions below 0.1 round to 0 or 0.1).
struct MinuteDigits {
  uint8_t degrees;
  uint8_t minutes;
  uint32_t digits;
};
MinuteDigits EncodeMinuteDigits(double value);
