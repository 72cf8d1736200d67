/*
 * Turns the frame stream into a tagged binary file with a header in front and a key-frame index
 * behind. Begin writes the header with an empty index offset, Write appends one frame a call and
 * remembers where key frames start, and Finish appends the index and patches its offset into the
 * header. The calls must come in that order, because the offsets are taken from the sink's running
 * size.
 */
#include "tools/medium/grec_writer.h"

#include <cstdio>

#include "platform/core/byte_writer.h"
#include "plugins/framework/channel_digit.h"

namespace {

constexpr uint32_t kHeaderMagic = 0x12345678;
constexpr uint32_t kIndexMagic = 0x08070620;
constexpr size_t kHeaderSize = 172;
// The recorders leave room for a second header block; frames start behind it.
constexpr uint32_t kExtraHeaderBytes = 512;
constexpr uint32_t kFramesStart = 512 + kExtraHeaderBytes;
constexpr size_t kIndexEntrySize = 64;

// Channel 2 with '0', 'd', 'c' gives the characters "20dc". memcpy keeps their order in memory.
uint32_t Tag(int channel, char a, char b, char c) {
  const uint8_t bytes[4] = {static_cast<uint8_t>('0' + channel), static_cast<uint8_t>(a),
                            static_cast<uint8_t>(b), static_cast<uint8_t>(c)};
  uint32_t tag;
  std::memcpy(&tag, bytes, 4);
  return tag;
}

}  // namespace

std::string CGrecWriter::FileName(const RecordingInfo& info) const {
  const SYSTEMTIME& s = info.start;
  char name[64];
  // The frame rate is coded as one character counted from '0', so 25 fps gives 'I'. The next
  // character is '2' for an alarm recording, else '0'.
  std::snprintf(name, sizeof(name), "TVR00001-%02u%02u%02u-%02u%02u%02u-000000-00%c%c0%c00.grec",
                s.wYear % 100, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond, '0' + info.fps,
                info.alarm ? '2' : '0', ChannelDigit(info.channel));
  return name;
}

bool CGrecWriter::Begin(const std::string& path, const RecordingInfo& info, std::string* error) {
  info_ = info;
  index_.clear();
  haveKey_ = false;
  ByteWriter h;
  h.Put<uint32_t>(kHeaderMagic);
  h.PutTextAt(8, "TV-GREC-DEMO", 20);
  const SYSTEMTIME& s = info.start;
  const uint8_t start[6] = {static_cast<uint8_t>(s.wYear - 2000), static_cast<uint8_t>(s.wMonth),
                            static_cast<uint8_t>(s.wDay),         static_cast<uint8_t>(s.wHour),
                            static_cast<uint8_t>(s.wMinute),      static_cast<uint8_t>(s.wSecond)};
  for (int i = 0; i < 6; ++i) h.PutAt<uint8_t>(37 + i, start[i]);
  h.PutAt<uint32_t>(68, 0);  // index offset, patched at the end
  h.PutAt<uint32_t>(72, kExtraHeaderBytes);
  h.PutTextAt(112, "Demo Driver", 20);
  h.PutTextAt(132, "Unit 7", 20);
  h.PutTextAt(152, "Fleet A", 20);
  h.PutAt<uint8_t>(kHeaderSize - 1, 0);
  // Pads from the current size up to byte 1024, so header fields can change without moving the
  // first frame.
  h.PutZeros(kFramesStart - h.size());
  return sink_.Open(path, error) && sink_.Append(h.bytes(), error);
}

bool CGrecWriter::Write(const MediumFrame& frame, std::string* error) {
  // The size before appending is the offset at which this frame will start.
  const uint64_t offset = sink_.Size();
  ByteWriter w;
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo: {
      w.Put<uint32_t>(Tag(info_.channel, frame.key ? '0' : '1', 'd', 'c'));
      w.Put<uint32_t>(static_cast<uint32_t>(frame.data.size()));
      w.Put<uint32_t>(0);
      // Distance back to the previous key frame, 0 while there is none. It is taken before
      // lastKeyOffset_ moves on, so a key frame refers to its predecessor and not to itself: key
      // frames at 1024 and 51024 give 50000 for the second.
      w.Put<uint32_t>(haveKey_ ? static_cast<uint32_t>(offset - lastKeyOffset_) : 0);
      w.Put<uint64_t>(frame.timeStamp);
      w.PutZeros(8);
      w.PutBytes(frame.data);
      if (frame.key) {
        index_.push_back({static_cast<uint32_t>(offset), frame.timeStamp});
        lastKeyOffset_ = offset;
        haveKey_ = true;
      }
      break;
    }
    case MediumFrame::Kind::kAudio:
      w.Put<uint32_t>(Tag(info_.channel, '1', 'w', 'b'));
      w.Put<uint32_t>(static_cast<uint32_t>(frame.data.size()));
      w.Put<uint64_t>(frame.timeStamp);
      w.PutBytes(frame.data);
      break;
    case MediumFrame::Kind::kInfo: {
      // Odd periods use the offset layout, so both layouts occur.
      const std::vector<uint8_t> raw =
          info_.period % 2 ? OffsetInfoFrame(frame.telemetry) : FlagInfoFrame(frame.telemetry);
      // Tag adds '0' again, so the info tag is "99dc" whatever the channel.
      w.Put<uint32_t>(Tag('9' - '0', '9', 'd', 'c'));
      w.Put<uint32_t>(static_cast<uint32_t>(raw.size()));
      w.PutZeros(8);
      w.PutBytes(raw);
      break;
    }
  }
  return sink_.Append(w.bytes(), error);
}

bool CGrecWriter::Finish(std::string* error) {
  // Must be read before the index is appended, as the index starts at the present end of the file.
  const uint32_t indexOffset = static_cast<uint32_t>(sink_.Size());
  ByteWriter w;
  w.Put<uint32_t>(kIndexMagic);
  w.Put<uint32_t>(static_cast<uint32_t>(index_.size()));
  for (size_t i = 0; i < index_.size(); ++i) {
    const size_t at = w.size();
    w.Put<uint32_t>(static_cast<uint32_t>(i));
    w.Put<uint32_t>(index_[i].offset);
    w.Put<uint64_t>(index_[i].timeStamp);
    // The fields take 16 bytes, so 48 zeros fill the entry up to 64.
    w.PutZeros(at + kIndexEntrySize - w.size());
  }
  uint8_t offsetBytes[4];
  std::memcpy(offsetBytes, &indexOffset, 4);
  // The offset is patched only after the index is written; until then the header still holds the 0
  // from Begin.
  return sink_.Append(w.bytes(), error) && sink_.PatchAt(68, offsetBytes, error) &&
         sink_.Close(error);
}
