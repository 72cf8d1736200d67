// Telemetry of the recordings: the decoded info block that plug-ins deliver
// as a type-3 frame, and the decoders of the devices' raw info frames.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#pragma pack(push, 1)

struct GpsRecord {
  int32_t valid;      // 1 when the device marked the fix valid
  int32_t speedUnit;  // 1 means miles per hour
  uint16_t heading;   // hundredths of a degree
  uint16_t speed;
  double longitude;  // degrees, east positive
  double latitude;   // degrees, north positive
  uint8_t reserved[16];
};
static_assert(sizeof(GpsRecord) == 44);
static_assert(offsetof(GpsRecord, speed) == 10 && offsetof(GpsRecord, longitude) == 12 &&
              offsetof(GpsRecord, latitude) == 20);

struct SensorRecord {
  int16_t x;
  int16_t y;
  int16_t z;
  int16_t scale;
  uint8_t reserved[16];
};
static_assert(sizeof(SensorRecord) == 24);

struct StatusRecord {
  uint8_t status[8];  // 0 ACC, 1 a further signal, 2 lamps (bits 0-3), 7 alarm inputs
  int16_t value;
  int16_t speed;
  uint8_t reserved[16];
};
static_assert(sizeof(StatusRecord) == 28);
static_assert(offsetof(StatusRecord, speed) == 10);

// Head of an info block; the announced records follow in the order GPS,
// sensor, status.
struct InfoBlockHeader {
  uint16_t flags;   // InfoBlockFlags
  uint16_t length;  // total length; 0 from every decoder here
};
static_assert(sizeof(InfoBlockHeader) == 4);

#pragma pack(pop)

enum InfoBlockFlags : uint16_t { kInfoHasGps = 1, kInfoHasSensor = 2, kInfoHasStatus = 4 };

constexpr size_t kMaxInfoBlockSize =
    sizeof(InfoBlockHeader) + sizeof(GpsRecord) + sizeof(SensorRecord) + sizeof(StatusRecord);

// An info block being built: the header and the records appended so far.
class InfoBlockBuffer {
 public:
  InfoBlockBuffer() { Clear(); }

  void Clear() {
    bytes_.fill(0);
    length_ = sizeof(InfoBlockHeader);
  }
  template <typename Record>
  void Append(uint16_t flag, const Record& record) {
    static_assert(sizeof(Record) <= kMaxInfoBlockSize - sizeof(InfoBlockHeader));
    std::memcpy(bytes_.data() + length_, &record, sizeof(Record));
    length_ += sizeof(Record);
    uint16_t flags;
    std::memcpy(&flags, bytes_.data(), sizeof(flags));
    flags |= flag;
    std::memcpy(bytes_.data(), &flags, sizeof(flags));
  }
  void SetTotalLength() {
    const uint16_t length = static_cast<uint16_t>(length_);
    std::memcpy(bytes_.data() + 2, &length, sizeof(length));
  }

  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return length_; }

 private:
  std::array<uint8_t, kMaxInfoBlockSize> bytes_;
  size_t length_;
};

// Degrees, minutes and fraction of the device's GPS block as a degree value
// with 10^-7 steps.
double GpsCoordinate(uint8_t degrees, uint8_t minutes, uint32_t fraction);

// Decodes the 20-byte device GPS block at offset of raw; false when the
// block does not lie inside raw.
bool DecodeDeviceGps(std::span<const uint8_t> raw, size_t offset, GpsRecord& gps);

// Decoders of the raw info frames. Each checks every field against the frame
// and returns false, with out cleared, when one lies outside it.
// Flag layout: GPS, sensor and status as the raw flags announce them; with
// gpsOnly, only the GPS record is output.
bool DecodeFlagInfoFrame(std::span<const uint8_t> raw, bool gpsOnly, InfoBlockBuffer& out);
// Offset layout: only GPS, from the block at the offset the frame names.
bool DecodeOffsetInfoFrame(std::span<const uint8_t> raw, InfoBlockBuffer& out);

// A delivered info block taken apart: the records its flags announce.
struct InfoBlockParts {
  uint16_t flags = 0;
  std::optional<GpsRecord> gps;
  std::optional<SensorRecord> sensor;
  std::optional<StatusRecord> status;
};

// Reads the header and the announced records, in the order GPS, sensor,
// status; false, with parts cleared, when the block is shorter than they
// need.
bool SplitInfoBlock(std::span<const uint8_t> block, InfoBlockParts& parts);
