/*
 * Simulates a vehicle driving a circle and packs its state into device byte layouts.
 * SampleTelemetry derives a TelemetrySample from its arguments alone, with no state kept between
 * calls. Both info frame builders embed the block from DeviceGpsBlock, which gets its coordinates
 * from EncodeDeviceCoordinate, while EncodeMinuteDigits offers a separate form with decimal minute
 * digits. The coordinate encoders drop the sign, so the GPS block carries it as hemisphere
 * letters.
 */
#include "tools/medium/telemetry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/byte_writer.h"

namespace {

// The vehicle drives a circle of 1.6 km radius once every ten minutes
// (about 60 km/h), starting at this point.
constexpr double kStartLatitude = 34.9166666;
constexpr double kStartLongitude = 138.5;
constexpr double kRadiusMetres = 1600.0;
constexpr double kLapSeconds = 600.0;
constexpr double kMetresPerDegree = 111320.0;
constexpr double kPi = 3.14159265358979323846;

constexpr int16_t kSensorScale = 100;

constexpr uint16_t kRawSensor = 1;
constexpr uint16_t kRawStatus = 4;
constexpr uint16_t kRawGps = 8;

}  // namespace

TelemetrySample SampleTelemetry(double seconds, int period, bool alarm) {
  TelemetrySample s;
  const double angle = 2 * kPi * seconds / kLapSeconds;
  // A degree of longitude shrinks with the cosine of the latitude. The start latitude serves for
  // the whole lap.
  const double degreesPerMetreLon = 1.0 / (kMetresPerDegree * std::cos(kStartLatitude * kPi / 180));
  s.latitude = kStartLatitude + kRadiusMetres * std::sin(angle) / kMetresPerDegree;
  s.longitude = kStartLongitude + kRadiusMetres * (1 - std::cos(angle)) * degreesPerMetreLon;
  // Constant over the lap: 1600 * 2 * pi / 600 is 16.755 m/s, or 60.32 km/h, stored as 6032.
  s.speed = static_cast<uint16_t>(std::lround(kRadiusMetres * 2 * kPi / kLapSeconds * 3.6 * 100));
  // Heading of the tangent, clockwise from north.
  double heading = 90.0 - std::fmod(angle * 180 / kPi, 360.0);
  if (heading < 0) heading += 360;
  s.heading = static_cast<uint16_t>(std::lround(heading * 100)) % 36000;
  // Hundredths of a G: within the chart's +-2G, and within the signed byte of
  // the formats that store a byte an axis.
  s.sensor[0] = static_cast<int16_t>(std::lround(100 * std::sin(seconds)));
  s.sensor[1] = static_cast<int16_t>(std::lround(50 * std::cos(seconds / 2)));
  s.sensor[2] = static_cast<int16_t>(std::lround(98 + 10 * std::sin(3 * seconds)));
  s.sensorScale = kSensorScale;
  s.lamps = static_cast<uint8_t>(1u << (period % 4));
  const int whole = static_cast<int>(seconds);
  // In an alarm period second 2 gives 1 (input 1) and second 3 gives 3 (inputs 1 and 2).
  if (alarm) s.alarmInputs = static_cast<uint8_t>(1 | ((whole % 2) ? 2 : 0));
  return s;
}

DeviceCoordinate EncodeDeviceCoordinate(double value) {
  const double magnitude = std::fabs(value);
  DeviceCoordinate c{};
  c.degrees = static_cast<uint8_t>(magnitude);
  // For 34.9166666 steps is 9166666, minutes 54 and residual 166666, so fraction becomes
  // 599999400; a reader computes 9000000 + 166666.5 and truncates to 9166666. If steps rounds up
  // to 10000000, minutes stays at 59 and fraction carries the rest.
  const int64_t steps = std::llround((magnitude - c.degrees) * 1e7);
  c.minutes = static_cast<uint8_t>(std::min<int64_t>(59, steps * 60 / 10000000));
  const double residual = static_cast<double>(steps) - c.minutes / 60.0 * 1e7;
  // Half a step more, so that the reader's truncation lands on steps.
  c.fraction = static_cast<uint32_t>(std::max<double>(0, std::llround(residual * 3600) + 1800));
  return c;
}

std::array<uint8_t, 20> DeviceGpsBlock(const TelemetrySample& sample) {
  ByteWriter w;
  const DeviceCoordinate lat = EncodeDeviceCoordinate(sample.latitude);
  const DeviceCoordinate lon = EncodeDeviceCoordinate(sample.longitude);
  w.Put<uint8_t>(sample.gpsValid ? 'A' : 'V');
  w.Put<int8_t>(0);  // km/h
  w.Put<uint16_t>(sample.speed);
  w.Put<uint8_t>(lat.degrees);
  w.Put<uint8_t>(lat.minutes);
  w.Put<uint8_t>(lon.degrees);
  w.Put<uint8_t>(lon.minutes);
  w.Put<uint32_t>(lat.fraction);
  w.Put<uint32_t>(lon.fraction);
  w.Put<uint16_t>(sample.heading);
  w.Put<uint8_t>(sample.latitude >= 0 ? 'N' : 'S');
  w.Put<uint8_t>(sample.longitude >= 0 ? 'E' : 'W');
  std::array<uint8_t, 20> block;
  // The fields above must add up to at least 20 bytes, or this copy reads past the writer's data.
  std::memcpy(block.data(), w.bytes().data(), block.size());
  return block;
}

std::vector<uint8_t> FlagInfoFrame(const TelemetrySample& sample) {
  ByteWriter w;
  // The parts follow in this order after the ten zero bytes: sensor, status, GPS.
  w.Put<uint16_t>(kRawSensor | kRawStatus | kRawGps);
  w.PutZeros(10);
  for (int16_t v : sample.sensor) w.Put<int16_t>(v);
  w.Put<int16_t>(sample.sensorScale);
  const uint8_t status[8] = {sample.acc, 0, sample.lamps, 0, 0, 0, 0, sample.alarmInputs};
  w.PutBytes(status);
  w.Put<int16_t>(0);
  w.Put<int16_t>(static_cast<int16_t>(sample.speed));
  w.PutBytes(DeviceGpsBlock(sample));
  return std::move(w.bytes());
}

std::vector<uint8_t> OffsetInfoFrame(const TelemetrySample& sample) {
  ByteWriter w;
  w.Put<uint16_t>(kRawGps);
  w.Put<uint16_t>(4);  // the GPS block follows at once
  w.PutBytes(DeviceGpsBlock(sample));
  return std::move(w.bytes());
}

MinuteDigits EncodeMinuteDigits(double value) {
  const double magnitude = std::fabs(value);
  MinuteDigits m{};
  m.degrees = static_cast<uint8_t>(magnitude);
  const double minutes = (magnitude - m.degrees) * 60;
  m.minutes = static_cast<uint8_t>(std::min(59.0, std::floor(minutes)));
  const double fraction = minutes - m.minutes;
  // The digits hold no leading zeros: a fraction of 0.05 would become 500000 and read back as 0.5.
  // Below 0.1 the choice is therefore 1 (read as 0.1) or 0, at most 0.05 minutes off.
  if (fraction >= 0.1) {
    m.digits = static_cast<uint32_t>(std::min<int64_t>(9999999, std::llround(fraction * 1e7)));
  } else {
    m.digits = fraction >= 0.05 ? 1 : 0;
  }
  return m;
}
