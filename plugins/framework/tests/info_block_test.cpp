/*
 * Builds device info frames byte by byte, decodes them into info blocks and splits the blocks
 * again to check each part. The flags at the start of a frame say which parts it carries, and the
 * decoded block has flags of its own, followed by the parts in fixed order. Most tests go through
 * DecodeFlagInfoFrame, where the flags settle the positions; one covers DecodeOffsetInfoFrame,
 * where the frame names the GPS offset itself. Short input has to be refused by the decoders and
 * by the splitter alike.
 */
#include "plugins/framework/info_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The parts of one block by value. A part the block lacks stays all zero, so only flags tells a
// missing part from one that holds zeros.
struct Decoded {
  uint16_t flags = 0;
  size_t length = 0;
  GpsRecord gps{};
  SensorRecord sensor{};
  StatusRecord status{};
  double longitude = 0, latitude = 0;  // unpacked copies: packed members do not bind to references
};

Decoded Split(const InfoBlockBuffer& block) {
  Decoded d;
  d.length = block.size();
  InfoBlockParts parts;
  // A failed split is recorded but does not stop the helper, which then returns whatever parts
  // were set.
  EXPECT_TRUE(SplitInfoBlock(std::span(block.data(), block.size()), parts));
  d.flags = parts.flags;
  d.gps = parts.gps.value_or(GpsRecord{});
  d.sensor = parts.sensor.value_or(SensorRecord{});
  d.status = parts.status.value_or(StatusRecord{});
  d.longitude = d.gps.longitude;
  d.latitude = d.gps.latitude;
  return d;
}

// Copies in the machine's byte order without a bounds check; the caller makes sure that at + 2
// lies within raw.
void Put16(std::vector<uint8_t>& raw, size_t at, uint16_t v) { std::memcpy(&raw[at], &v, 2); }
void Put32(std::vector<uint8_t>& raw, size_t at, uint32_t v) { std::memcpy(&raw[at], &v, 4); }

// A device GPS block: 34 deg 55 min north, 138 deg 30 min east or west.
void PutGps(std::vector<uint8_t>& raw, size_t at, char valid, char eastWest) {
  // Writes exactly 20 bytes from at on, so a frame with GPS at 12 needs 32 bytes and one with GPS
  // at 36 needs 56.
  raw[at] = valid;
  raw[at + 1] = 0xFF;  // speed unit -1
  Put16(raw, at + 2, 612);
  raw[at + 4] = 34;
  raw[at + 5] = 55;
  raw[at + 6] = 138;
  raw[at + 7] = 30;
  Put32(raw, at + 8, 0);
  Put32(raw, at + 12, 0);
  Put16(raw, at + 16, 27000);
  raw[at + 18] = 'N';
  raw[at + 19] = eastWest;
}

TEST(InfoBlock, CoordinateTruncatesToTenMillionthsOfADegree) {
  // 55 minutes are 0.91666666... degrees, cut to 9166666 ten-millionths and not rounded up to
  // 9166667. The third argument counts 3600 to one such step, so 3599 still gives nothing.
  EXPECT_DOUBLE_EQ(GpsCoordinate(34, 55, 0), 34 + 9166666 * 1e-7);
  EXPECT_DOUBLE_EQ(GpsCoordinate(0, 0, 3600), 1e-7);
  EXPECT_DOUBLE_EQ(GpsCoordinate(0, 0, 3599), 0.0);
}

TEST(InfoBlock, InvalidFixKeepsSpeedOnly) {
  std::vector<uint8_t> raw(32, 0);
  Put16(raw, 0, 8);
  PutGps(raw, 12, 'V', 'E');
  InfoBlockBuffer out;
  ASSERT_TRUE(DecodeFlagInfoFrame(raw, false, out));
  const Decoded d = Split(out);
  EXPECT_EQ(d.flags, kInfoHasGps);
  // 4 bytes of block header and 44 of GPS record; an invalid fix does not shorten the block.
  EXPECT_EQ(d.length, 48u);
  EXPECT_EQ(d.gps.valid, 0);
  EXPECT_EQ(d.gps.speedUnit, -1);
  EXPECT_EQ(d.gps.speed, 612);
  EXPECT_EQ(d.gps.heading, 0);
  EXPECT_EQ(d.longitude, 0.0);
}

TEST(InfoBlock, AllParts) {
  std::vector<uint8_t> raw(56, 0);
  Put16(raw, 0, 0x0F);  // sensor, extra header, status, GPS: header 24, GPS at 36
  // The sensor words lie at 12 to 19, the status part at 24 to 35 and GPS at 36 to 55, which is
  // exactly the end of the 56 bytes.
  Put16(raw, 12, 100), Put16(raw, 14, static_cast<uint16_t>(-200)), Put16(raw, 16, 300),
      Put16(raw, 18, 4);
  for (int i = 0; i < 8; ++i) raw[24 + i] = static_cast<uint8_t>(i + 1);
  Put16(raw, 32, 7), Put16(raw, 34, 88);
  PutGps(raw, 36, 'A', 'W');
  InfoBlockBuffer out;
  ASSERT_TRUE(DecodeFlagInfoFrame(raw, false, out));
  const Decoded d = Split(out);
  EXPECT_EQ(d.flags, kInfoHasGps | kInfoHasSensor | kInfoHasStatus);
  // Header 4, GPS 44, sensor 24 and status 28 bytes.
  EXPECT_EQ(d.length, 100u);
  EXPECT_EQ(d.gps.valid, 1);
  EXPECT_DOUBLE_EQ(d.latitude, GpsCoordinate(34, 55, 0));
  EXPECT_DOUBLE_EQ(d.longitude, -138.5);
  EXPECT_EQ(d.gps.heading, 27000);
  EXPECT_EQ(d.sensor.y, -200);
  EXPECT_EQ(d.sensor.scale, 4);
  EXPECT_EQ(d.status.status[7], 8);
  EXPECT_EQ(d.status.speed, 88);

  // With true, the same frame yields its GPS part only. The reused buffer shrinks from 100 to 48
  // bytes, so a decode replaces the former content instead of appending to it.
  ASSERT_TRUE(DecodeFlagInfoFrame(raw, true, out));
  EXPECT_EQ(Split(out).flags, kInfoHasGps);
  EXPECT_EQ(out.size(), 48u);
}

TEST(InfoBlock, SensorOnly) {
  // 12 bytes of frame header and 8 of sensor data; the block becomes 4 + 24 = 28 bytes.
  std::vector<uint8_t> raw(20, 0);
  Put16(raw, 0, 1);
  InfoBlockBuffer out;
  ASSERT_TRUE(DecodeFlagInfoFrame(raw, false, out));
  EXPECT_EQ(out.size(), 28u);
}

TEST(InfoBlock, EastLongitudeIsPositive) {
  std::vector<uint8_t> raw(32, 0);
  Put16(raw, 0, 8);
  PutGps(raw, 12, 'A', 'E');
  InfoBlockBuffer out;
  ASSERT_TRUE(DecodeFlagInfoFrame(raw, false, out));
  EXPECT_DOUBLE_EQ(Split(out).longitude, 138.5);
}

// Tries every length from 0 to 56 for each flag combination. Once one length is accepted, no
// longer one may be refused, and a refusal leaves just an empty block header in the output.
TEST(InfoBlock, TruncatedFramesAreRefusedWithoutReadingPastThem) {
  for (uint16_t flags : {0x01, 0x04, 0x08, 0x0C, 0x0F}) {
    std::vector<uint8_t> full(56, 0);
    Put16(full, 0, flags);
    size_t needed = 0;
    for (size_t length = 0; length <= full.size(); ++length) {
      // An exact-size copy, so a read past the end trips the address sanitizer.
      std::vector<uint8_t> cut(full.begin(), full.begin() + length);
      InfoBlockBuffer out;
      if (DecodeFlagInfoFrame(cut, false, out)) {
        // Keeps the first accepted length; while it is 0, refusals are still expected.
        if (!needed) needed = length;
      } else {
        EXPECT_EQ(needed, 0u) << "flags " << flags << " length " << length;
        EXPECT_EQ(out.size(), sizeof(InfoBlockHeader));
      }
    }
    EXPECT_GT(needed, 0u) << flags;
  }
}

TEST(InfoBlock, OffsetLayoutReadsGpsAtTheNamedOffset) {
  std::vector<uint8_t> raw(60, 0);
  Put16(raw, 0, 8 | 1);  // the sensor bit is ignored here
  // GPS at 40 takes 20 bytes and ends exactly at the frame's 60; an offset of 41 would need 61.
  Put16(raw, 2, 40);
  PutGps(raw, 40, 'A', 'E');
  InfoBlockBuffer out;
  ASSERT_TRUE(DecodeOffsetInfoFrame(raw, out));
  EXPECT_EQ(out.size(), 48u);
  EXPECT_DOUBLE_EQ(Split(out).longitude, 138.5);

  Put16(raw, 2, 41);  // the block would end past the frame
  EXPECT_FALSE(DecodeOffsetInfoFrame(raw, out));
  // The largest offset guards the end check against wrapping: 65535 + 20 is 19 in 16 bits, which
  // would seem to fit.
  Put16(raw, 2, 0xFFFF);
  EXPECT_FALSE(DecodeOffsetInfoFrame(raw, out));
  // Three bytes cannot hold both the flags and the offset, which take two bytes each.
  EXPECT_FALSE(DecodeOffsetInfoFrame(std::span<const uint8_t>(raw.data(), 3), out));
}

}  // namespace

TEST(InfoBlock, SplitFollowsTheFlagsAndRefusesAShortBlock) {
  // Flags 6: sensor at offset 4, status at offset 28.
  std::vector<uint8_t> block(4 + sizeof(SensorRecord) + sizeof(StatusRecord), 0);
  // The block's bits differ from the device's: here 6 means sensor and status, whereas in a device
  // frame the sensor is bit 1 and status bit 4.
  block[0] = 6;
  block[4] = 0x40;        // sensor X 64
  block[28 + 10] = 0x6F;  // status speed 0x176F = 5999
  block[28 + 11] = 0x17;
  InfoBlockParts parts;
  ASSERT_TRUE(SplitInfoBlock(block, parts));
  EXPECT_FALSE(parts.gps.has_value());
  ASSERT_TRUE(parts.sensor && parts.status);
  const int x = parts.sensor->x, speed = parts.status->speed;  // packed: copied out
  EXPECT_EQ(x, 64);
  EXPECT_EQ(speed, 5999);

  // At 55 bytes the sensor part still fits whole and only status is one byte short. The parts
  // object still holds the earlier success, so the split must clear it as well.
  block.pop_back();
  EXPECT_FALSE(SplitInfoBlock(block, parts));
  EXPECT_FALSE(parts.sensor.has_value()) << "nothing half-read is kept";
  EXPECT_FALSE(SplitInfoBlock(std::span<const uint8_t>(block.data(), 3), parts));
}
