/*
 * Turns raw info frames of two layouts into one packed info block, and takes such a block apart
 * again. Both frame decoders clear the output, read the flags word at offset 0 and leave the GPS
 * part to DecodeDeviceGps. The block stores no record offsets, so the append order in the decoders
 * and the read order in SplitInfoBlock must stay the same.
 */
#include "plugins/framework/info_block.h"

#include "plugins/framework/le_bytes.h"

namespace {

// Raw flag bits of the devices' info frames.
constexpr uint16_t kRawSensor = 1;
constexpr uint16_t kRawExtraHeader = 2;
constexpr uint16_t kRawStatus = 4;
constexpr uint16_t kRawGps = 8;

constexpr size_t kDeviceGpsSize = 20;
constexpr size_t kRawStatusSize = 12;
constexpr size_t kRawSensorOffset = 12;

bool Fail(InfoBlockBuffer& out) {
  out.Clear();
  return false;
}

}  // namespace

double GpsCoordinate(uint8_t degrees, uint8_t minutes, uint32_t fraction) {
  // Counts 10^-7 degree steps and drops the remainder: 22 degrees, 30 minutes and fraction 3600000
  // give 5000000 + 1000 steps, so 22.5001. Even 255 minutes with the largest fraction stays far
  // below 2^32, so the cast cannot overflow.
  const double steps = minutes / 60.0 * 10000000.0 + fraction / 3600.0;
  return degrees + static_cast<double>(static_cast<uint32_t>(steps)) * 1e-7;
}

bool DecodeDeviceGps(std::span<const uint8_t> raw, size_t offset, GpsRecord& gps) {
  gps = GpsRecord{};
  if (!fenu::Fits(raw, offset, kDeviceGpsSize)) return false;
  const std::span<const uint8_t> block = raw.subspan(offset, kDeviceGpsSize);
  gps.speedUnit = static_cast<int8_t>(block[1]);
  // Fits has shown that all 20 bytes are there, so this and the later reads are dereferenced
  // without a test.
  gps.speed = *fenu::ReadLE<uint16_t>(block, 2);
  // Without the 'A' mark the record still carries unit and speed, with valid and both coordinates
  // left at 0, and counts as decoded.
  if (block[0] != 'A') return true;
  gps.valid = 1;
  gps.latitude = GpsCoordinate(block[4], block[5], *fenu::ReadLE<uint32_t>(block, 8));
  gps.longitude = GpsCoordinate(block[6], block[7], *fenu::ReadLE<uint32_t>(block, 12));
  if (block[18] != 'N') gps.latitude = -gps.latitude;
  if (block[19] != 'E') gps.longitude = -gps.longitude;
  gps.heading = *fenu::ReadLE<uint16_t>(block, 16);
  return true;
}

bool DecodeFlagInfoFrame(std::span<const uint8_t> raw, bool gpsOnly, InfoBlockBuffer& out) {
  out.Clear();
  const auto flags = fenu::ReadLE<uint16_t>(raw, 0);
  if (!flags) return false;
  // The raw order is sensor, extra header, status, GPS. With all four flags set, the sensor lies
  // at 12, header is 12 + 8 + 4 = 24, the status lies at 24 and the GPS block at 36.
  const size_t header = 12 + ((*flags & kRawSensor) ? 8 : 0) + ((*flags & kRawExtraHeader) ? 4 : 0);

  if (*flags & kRawGps) {
    // GPS comes last in the raw frame but is decoded first, because the output block wants it
    // first.
    GpsRecord gps;
    if (!DecodeDeviceGps(raw, header + ((*flags & kRawStatus) ? kRawStatusSize : 0), gps))
      return Fail(out);
    out.Append(kInfoHasGps, gps);
  }
  if (gpsOnly) return true;
  if (*flags & kRawSensor) {
    SensorRecord sensor{};
    if (!fenu::Fits(raw, kRawSensorOffset, 8)) return Fail(out);
    sensor.x = *fenu::ReadLE<int16_t>(raw, kRawSensorOffset);
    sensor.y = *fenu::ReadLE<int16_t>(raw, kRawSensorOffset + 2);
    sensor.z = *fenu::ReadLE<int16_t>(raw, kRawSensorOffset + 4);
    sensor.scale = *fenu::ReadLE<int16_t>(raw, kRawSensorOffset + 6);
    out.Append(kInfoHasSensor, sensor);
  }
  if (*flags & kRawStatus) {
    StatusRecord status{};
    if (!fenu::Fits(raw, header, kRawStatusSize)) return Fail(out);
    std::memcpy(status.status, raw.data() + header, sizeof(status.status));
    status.value = *fenu::ReadLE<int16_t>(raw, header + 8);
    status.speed = *fenu::ReadLE<int16_t>(raw, header + 10);
    out.Append(kInfoHasStatus, status);
  }
  return true;
}

bool DecodeOffsetInfoFrame(std::span<const uint8_t> raw, InfoBlockBuffer& out) {
  out.Clear();
  const auto flags = fenu::ReadLE<uint16_t>(raw, 0);
  const auto offset = fenu::ReadLE<uint16_t>(raw, 2);
  if (!flags || !offset) return false;
  if (!(*flags & kRawGps)) return true;
  GpsRecord gps;
  if (!DecodeDeviceGps(raw, *offset, gps)) return Fail(out);
  out.Append(kInfoHasGps, gps);
  return true;
}

namespace {

template <typename Record>
bool TakeRecord(std::span<const uint8_t> block, size_t& at, std::optional<Record>& out) {
  // The position moves only after a whole record was copied, so it never passes the end of the
  // block.
  if (block.size() < at + sizeof(Record)) return false;
  Record record;
  std::memcpy(&record, block.data() + at, sizeof(Record));
  out = record;
  at += sizeof(Record);
  return true;
}

}  // namespace

bool SplitInfoBlock(std::span<const uint8_t> block, InfoBlockParts& parts) {
  parts = InfoBlockParts{};
  if (block.size() < sizeof(InfoBlockHeader)) return false;
  // Records collect in a local and reach parts only at the end, so a block that is cut short
  // leaves parts cleared. Sizes follow from the flags and the span; the header's length field is
  // not consulted.
  InfoBlockParts read;
  std::memcpy(&read.flags, block.data(), sizeof(read.flags));
  size_t at = sizeof(InfoBlockHeader);
  if ((read.flags & kInfoHasGps) && !TakeRecord(block, at, read.gps)) return false;
  if ((read.flags & kInfoHasSensor) && !TakeRecord(block, at, read.sensor)) return false;
  if ((read.flags & kInfoHasStatus) && !TakeRecord(block, at, read.status)) return false;
  parts = read;
  return true;
}
