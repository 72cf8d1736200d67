/*
 * Writes the frame stream into a file whose frames start at a fixed offset of 65536 and whose
 * telemetry travels inside the key frames. Begin writes the padded header, Write appends video and
 * audio with their own frame headers, and Finish patches the end offset into the header and closes
 * the file. Key frames are chained backwards through the distance that Write passes to InfoBlock.
 */
#include "tools/medium/h264_recording_writer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/byte_writer.h"
#include "plugins/framework/channel_digit.h"

namespace {

constexpr uint32_t kFramesStart = 65536;
constexpr size_t kHeaderSize = 592;
constexpr size_t kInfoBlockSize = 44;
constexpr uint32_t kEndOffsetField = 68;

// Channel 2 with '0', 'i', 'p' gives the characters "20ip", a key frame; a '1' in second place
// marks the other video frames.
uint32_t Tag(int channel, char kind, char a, char b) {
  const uint8_t bytes[4] = {static_cast<uint8_t>('0' + channel), static_cast<uint8_t>(kind),
                            static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
  uint32_t tag;
  std::memcpy(&tag, bytes, 4);
  return tag;
}

// Builds the 44-byte block at fixed offsets in a zeroed buffer, so fields that are not set here
// read as 0.
std::vector<uint8_t> InfoBlock(const TelemetrySample& t, uint32_t backDistance) {
  ByteWriter w;
  w.PutZeros(kInfoBlockSize);
  const MinuteDigits lat = EncodeMinuteDigits(t.latitude);
  const MinuteDigits lon = EncodeMinuteDigits(t.longitude);
  // 'A' and 'V' mark a valid and an invalid position, as in NMEA sentences.
  w.PutAt<uint8_t>(8, t.gpsValid ? 'A' : 'V');
  w.PutAt<int8_t>(9, 0);  // km/h
  w.PutAt<uint16_t>(10, t.speed);
  w.PutAt<uint8_t>(12, lat.degrees);
  w.PutAt<uint8_t>(13, lat.minutes);
  w.PutAt<uint8_t>(14, lon.degrees);
  w.PutAt<uint8_t>(15, lon.minutes);
  w.PutAt<uint32_t>(16, lat.digits);
  w.PutAt<uint32_t>(20, lon.digits);
  w.PutAt<uint16_t>(24, t.heading);
  w.PutAt<uint32_t>(32, backDistance);
  // Each sensor value has one signed byte. Clamping turns 200 into 127, where a bare cast would
  // give -56.
  for (int i = 0; i < 3; ++i)
    w.PutAt<int8_t>(40 + i, static_cast<int8_t>(std::clamp<int>(t.sensor[i], -128, 127)));
  w.PutAt<uint8_t>(43, 1);
  return std::move(w.bytes());
}

}  // namespace

std::string CH264RecordingWriter::FileName(const RecordingInfo& info) const {
  const SYSTEMTIME& s = info.start;
  char name[64];
  // The time comes before the date in this name. The frame rate is one character counted from 96,
  // so 25 fps gives 'y'; the cap of 30 ends at '~', the last printable ASCII character.
  std::snprintf(name, sizeof(name), "TVB-0%c-%02u%02u%02u-%02u%02u%02u-000%c%c0.h264",
                ChannelDigit(info.channel), s.wHour, s.wMinute, s.wSecond, s.wYear % 100, s.wMonth,
                s.wDay, 96 + std::min(info.fps, 30), info.alarm ? '1' : '0');
  return name;
}

bool CH264RecordingWriter::Begin(const std::string& path, const RecordingInfo& info,
                                 std::string* error) {
  info_ = info;
  haveKey_ = false;
  ByteWriter h;
  const SYSTEMTIME& s = info.start;
  const uint8_t start[6] = {static_cast<uint8_t>(s.wYear - 2000), static_cast<uint8_t>(s.wMonth),
                            static_cast<uint8_t>(s.wDay),         static_cast<uint8_t>(s.wHour),
                            static_cast<uint8_t>(s.wMinute),      static_cast<uint8_t>(s.wSecond)};
  for (int i = 0; i < 6; ++i) h.PutAt<uint8_t>(37 + i, start[i]);
  h.PutAt<uint32_t>(kEndOffsetField, 0);  // patched at the end
  h.PutTextAt(80, "TVB_CAM_20YY", 16);
  h.PutTextAt(372, "TVB-CAM-01", 16);  // the driver's field follows at 388
  h.PutTextAt(388, "Demo Driver", 20);
  h.PutTextAt(512, "Fleet A", 20);
  h.PutTextAt(532, "Unit 7", 20);
  // Fills up to the fixed start of the frames, whatever the header fields above take.
  h.PutZeros(kFramesStart - h.size());
  static_assert(kHeaderSize <= kFramesStart);
  return sink_.Open(path, error) && sink_.Append(h.bytes(), error);
}

bool CH264RecordingWriter::Write(const MediumFrame& frame, std::string* error) {
  const uint64_t offset = sink_.Size();
  ByteWriter w;
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo: {
      std::vector<uint8_t> info;
      // Only key frames get a block; for the others it stays empty and adds no bytes. The distance
      // is computed before lastKeyOffset_ is updated below, so it leads to the previous key frame,
      // or is 0 for the first.
      if (frame.key)
        info = InfoBlock(frame.telemetry,
                         haveKey_ ? static_cast<uint32_t>(offset - lastKeyOffset_) : 0);
      w.Put<uint32_t>(Tag(info_.channel, frame.key ? '0' : '1', 'i', 'p'));
      w.Put<uint32_t>(0);
      w.Put<uint32_t>(static_cast<uint32_t>(frame.data.size()));
      // This size tells where the picture data begins: the frame header takes 24 bytes, so the
      // data starts at byte 68 of a key frame and at byte 24 of any other.
      w.Put<uint16_t>(static_cast<uint16_t>(info.size()));
      w.Put<uint16_t>(0);
      w.Put<uint64_t>(frame.timeStamp);
      w.PutBytes(info);
      w.PutBytes(frame.data);
      if (frame.key) {
        lastKeyOffset_ = offset;
        haveKey_ = true;
      }
      break;
    }
    case MediumFrame::Kind::kAudio:
      w.Put<uint32_t>(Tag(info_.channel, '3', 'a', 'a'));
      // The length has 16 bits here, against 32 for video, and the frame's time is not stored.
      w.Put<uint16_t>(static_cast<uint16_t>(frame.data.size()));
      w.Put<uint16_t>(0);
      w.PutBytes(frame.data);
      break;
    case MediumFrame::Kind::kInfo:
      // Returns before the append, so an info frame leaves the file and its offsets unchanged.
      return true;  // the key frames carry the telemetry
  }
  return sink_.Append(w.bytes(), error);
}

bool CH264RecordingWriter::Finish(std::string* error) {
  // Nothing follows the last frame, so the size at this point is the end of the frames.
  const uint32_t end = static_cast<uint32_t>(sink_.Size());
  uint8_t bytes[4];
  std::memcpy(bytes, &end, 4);
  return sink_.PatchAt(kEndOffsetField, bytes, error) && sink_.Close(error);
}
