/*
 * Builds an ASF file front to back and then returns once to complete its header. Frames are cut
 * into payloads that gather in one packet in memory; when it has no room left, it is padded to the
 * fixed size and written. Packet count, latest time and key frames are collected on the way and
 * feed the index and the final header. The order is Open, streams and user block, Begin, frames,
 * End, CloseFile. A failed write is remembered and makes later writes fail too.
 */
#include "platform/asf/asf_writer.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/core/byte_writer.h"

namespace {

constexpr size_t kPacketHeaderSize = 13;   // error correction, flags, padding, send time, duration
constexpr size_t kPayloadHeaderSize = 15;  // stream, object, offset, replicated length and data
constexpr size_t kPayloadLengthSize = 2;
constexpr uint32_t kMaxIndexEntries = 65536;
// The count has six bits in its byte in FlushPacket; a 64th payload would spill into the bits that
// give the length type.
constexpr uint32_t kMaxPayloadsPerPacket = 63;

using Bytes = ByteWriter;

// Starts an object: its GUID and a size patched by EndObject.
size_t BeginObject(Bytes& b, const asf::Guid& guid) {
  const size_t start = b.size();
  b.PutBytes(guid);
  b.Put<uint64_t>(0);
  return start;
}

// The size field follows the 16-byte GUID and counts the whole object, GUID and size field
// included.
void EndObject(Bytes& b, size_t start) { b.PutAt<uint64_t>(start + 16, b.size() - start); }

}  // namespace

CAsfWriter::~CAsfWriter() { CloseFile(); }

// Also draws the file ID, so an ID given to SetFileId before this call would be lost.
bool CAsfWriter::Open(const std::string& path) {
  if (file_) return false;
  file_ = std::fopen(path.c_str(), "wb");
  std::random_device random;
  for (uint8_t& byte : fileId_) byte = static_cast<uint8_t>(random());
  return file_ != nullptr;
}

int CAsfWriter::AddStream(asf::StreamKind kind, std::vector<uint8_t> typeSpecific) {
  // 127 is the limit because a payload header keeps the key flag in bit 0x80 of the stream
  // number's byte. After Begin a new stream would lengthen the header, and End would overwrite the
  // first packet with it.
  if (began_ || streams_.size() >= 127) return 0;
  const int number = static_cast<int>(streams_.size()) + 1;
  streams_.push_back(StreamDef{number, kind, std::move(typeSpecific)});
  if (kind == asf::StreamKind::kVideo && indexedStream_ == 0) indexedStream_ = number;
  return number;
}

int CAsfWriter::AddVideoStream(const AsfVideoParams& p) {
  Bytes b;
  b.Put<uint32_t>(p.width);
  b.Put<uint32_t>(p.height);
  b.Put<uint8_t>(2);  // reserved flags
  b.Put<uint16_t>(40);
  // BITMAPINFOHEADER
  b.Put<uint32_t>(40);
  b.Put<int32_t>(static_cast<int32_t>(p.width));
  b.Put<int32_t>(static_cast<int32_t>(p.height));
  b.Put<uint16_t>(1);
  b.Put<uint16_t>(24);
  b.Put<uint32_t>(p.fourcc);
  b.Put<uint32_t>(p.width * p.height * 3);
  for (int i = 0; i < 4; ++i) b.Put<uint32_t>(0);
  return AddStream(asf::StreamKind::kVideo, std::move(b.bytes()));
}

int CAsfWriter::AddAudioStream(const AsfAudioParams& p) {
  Bytes b;  // WAVEFORMATEX
  b.Put<uint16_t>(static_cast<uint16_t>(p.formatTag));
  b.Put<uint16_t>(static_cast<uint16_t>(p.channels));
  b.Put<uint32_t>(p.samplesPerSecond);
  // Multiplying first keeps samples smaller than a byte: 8000 samples of one 4-bit channel give
  // 4000 bytes a second.
  b.Put<uint32_t>(p.samplesPerSecond * p.channels * p.bitsPerSample / 8);
  b.Put<uint16_t>(static_cast<uint16_t>(p.blockAlign));
  b.Put<uint16_t>(static_cast<uint16_t>(p.bitsPerSample));
  b.Put<uint16_t>(0);
  return AddStream(asf::StreamKind::kAudio, std::move(b.bytes()));
}

int CAsfWriter::AddInfoStream() { return AddStream(asf::StreamKind::kInfo, {}); }

bool CAsfWriter::SetFileId(const asf::Guid& id) {
  if (began_) return false;
  fileId_ = id;
  return true;
}

bool CAsfWriter::SetUserBlock(std::span<const uint8_t> block) {
  if (began_) return false;
  userBlock_.assign(block.begin(), block.end());
  hasUserBlock_ = true;
  return true;
}

// Called twice: by Begin, with zero counts, to take up the space, and by End with the final ones.
// Both results must be equally long, which holds because streams and user block are fixed once
// began_ is set.
std::vector<uint8_t> CAsfWriter::BuildHeader() const {
  Bytes b;
  const size_t header = BeginObject(b, asf::kHeaderObject);
  b.Put<uint32_t>(static_cast<uint32_t>(streams_.size()) + 2 + (hasUserBlock_ ? 1 : 0));
  b.Put<uint8_t>(1);
  b.Put<uint8_t>(2);

  const size_t properties = BeginObject(b, asf::kFilePropertiesObject);
  b.PutBytes(fileId_);
  b.Put<uint64_t>(0);  // file size, patched by End
  b.Put<uint64_t>(0);  // creation date
  b.Put<uint64_t>(packetsWritten_);
  // Milliseconds to 100-ns units, 5960 to 59600000; a 32-bit product would overflow after about
  // seven minutes.
  b.Put<uint64_t>(uint64_t{lastTimeMs_} * 10000);  // play duration: the last frame's time
  b.Put<uint64_t>(uint64_t{lastTimeMs_} * 10000);  // send duration
  b.Put<uint64_t>(0);                              // preroll
  b.Put<uint32_t>(2);                              // seekable
  b.Put<uint32_t>(kPacketSize);
  b.Put<uint32_t>(kPacketSize);
  b.Put<uint32_t>(8000000);  // maximum bit rate
  EndObject(b, properties);

  for (const StreamDef& s : streams_) {
    const size_t at = BeginObject(b, asf::kStreamPropertiesObject);
    const asf::Guid& type = s.kind == asf::StreamKind::kVideo   ? asf::kVideoMedia
                            : s.kind == asf::StreamKind::kAudio ? asf::kAudioMedia
                                                                : asf::kCommandMedia;
    b.PutBytes(type);
    b.PutBytes(asf::kNoErrorCorrection);
    b.Put<uint64_t>(0);
    b.Put<uint32_t>(static_cast<uint32_t>(s.typeSpecific.size()));
    b.Put<uint32_t>(0);
    b.Put<uint16_t>(static_cast<uint16_t>(s.number));
    b.Put<uint32_t>(0);
    b.PutBytes(s.typeSpecific);
    EndObject(b, at);
  }

  const size_t extension = BeginObject(b, asf::kHeaderExtensionObject);
  b.PutBytes(asf::kHeaderExtensionReserved);
  b.Put<uint16_t>(6);
  b.Put<uint32_t>(0);
  EndObject(b, extension);

  if (hasUserBlock_) {
    const size_t user = BeginObject(b, asf::kDeviceUserBlockObject);
    b.PutBytes(userBlock_);
    EndObject(b, user);
  }
  EndObject(b, header);

  const size_t data = BeginObject(b, asf::kDataObject);
  b.PutBytes(fileId_);
  b.Put<uint64_t>(packetsWritten_);
  b.Put<uint16_t>(0x0101);
  // The packets are not in this buffer, so the size comes from their number instead of from
  // EndObject.
  b.PutAt<uint64_t>(data + 16, asf::kDataObjectFixed + packetsWritten_ * kPacketSize);
  return std::move(b.bytes());
}

bool CAsfWriter::WriteBytes(std::span<const uint8_t> bytes) {
  if (!file_ || failed_) return false;
  failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  return !failed_;
}

bool CAsfWriter::Begin() {
  if (began_ || !file_) return false;
  began_ = true;
  return WriteBytes(BuildHeader());
}

// Room for the data of one more payload in the current packet.
size_t CAsfWriter::FreeSpace() const {
  if (packet_.size() >= kMaxPayloadsPerPacket) return 0;
  // Reckons with the multiple form, its count byte and payload lengths, even for the first
  // payload, so a second one can still join. An empty packet offers 3200 - 14 - 17 = 3169 bytes.
  size_t used = kPacketHeaderSize + 1;
  for (const PacketPayload& p : packet_)
    used += kPayloadHeaderSize + kPayloadLengthSize + p.data.size();
  used += kPayloadHeaderSize + kPayloadLengthSize;
  return used < kPacketSize ? kPacketSize - used : 0;
}

// Data waits in the current packet until that is flushed, so a write error may only show in a
// later call or in End. From an empty packet, 7000 bytes become fragments of 3169, 3169 and 662
// bytes.
bool CAsfWriter::WriteFrame(int stream, uint32_t timeMs, std::span<const uint8_t> data, bool key) {
  if (!began_ || stream < 1 || stream > static_cast<int>(streams_.size()) || data.empty())
    return false;
  StreamDef& s = streams_[stream - 1];
  const uint8_t object = s.nextObject++;
  uint32_t offset = 0;
  while (offset < data.size()) {
    size_t room = FreeSpace();
    if (room == 0) {
      if (!FlushPacket()) return false;
      room = FreeSpace();
    }
    const size_t take = std::min<size_t>(room, data.size() - offset);
    // packetsWritten_ is the zero-based number of the packet being filled. Taken before the flush
    // above, it would name the previous packet.
    if (offset == 0 && stream == indexedStream_ && key) {
      keyFrames_.emplace_back(timeMs, static_cast<uint32_t>(packetsWritten_));
    }
    packet_.push_back(
        PacketPayload{stream, key, object, offset, static_cast<uint32_t>(data.size()), timeMs,
                      std::vector<uint8_t>(data.begin() + offset, data.begin() + offset + take)});
    offset += static_cast<uint32_t>(take);
  }
  lastTimeMs_ = std::max(lastTimeMs_, timeMs);
  return !failed_;
}

// One payload is written in the single-payload form, more in the multiple
// form; the rest of the packet is padding.
bool CAsfWriter::FlushPacket() {
  if (packet_.empty()) return true;
  const bool multiple = packet_.size() > 1;
  Bytes b;
  b.Put<uint8_t>(0x82);  // error correction data: two bytes
  b.Put<uint16_t>(0);
  b.Put<uint8_t>(multiple ? 0x11 : 0x10);  // padding length as a word
  b.Put<uint8_t>(0x5D);                    // byte, dword, byte, byte fields
  const size_t paddingAt = b.size();
  b.Put<uint16_t>(0);
  b.Put<uint32_t>(packet_.front().timeMs);
  b.Put<uint16_t>(0);
  if (multiple) b.Put<uint8_t>(static_cast<uint8_t>(0x80 | packet_.size()));
  for (const PacketPayload& p : packet_) {
    b.Put<uint8_t>(static_cast<uint8_t>(p.stream | (p.key ? 0x80 : 0)));
    b.Put<uint8_t>(p.objectNumber);
    b.Put<uint32_t>(p.offset);
    b.Put<uint8_t>(8);
    b.Put<uint32_t>(p.objectSize);
    b.Put<uint32_t>(p.timeMs);
    // A single payload carries no length: it ends where the padding begins.
    if (multiple) b.Put<uint16_t>(static_cast<uint16_t>(p.data.size()));
    b.PutBytes(p.data);
  }
  // Never negative, thanks to the reserve in FreeSpace: a full single payload makes 13 + 15 + 3169
  // = 3197 bytes and leaves 3.
  const size_t padding = kPacketSize - b.size();
  b.PutAt<uint16_t>(paddingAt, static_cast<uint16_t>(padding));
  b.bytes().resize(kPacketSize, 0);
  packet_.clear();
  ++packetsWritten_;
  return WriteBytes(b.bytes());
}

// Entry k names the packet of the last key frame at or before k intervals;
// long recordings get longer intervals so the index stays small.
bool CAsfWriter::WriteIndex() {
  if (keyFrames_.empty()) return true;
  // Whole seconds, and more than lastTimeMs_ / 65536, which keeps the entries within the limit.
  // 5960 ms give 1000 ms and 6 entries; 24 hours give 1318 + 1000 = 2318, rounded down to 2000 ms,
  // and 43201 entries.
  const uint32_t intervalMs =
      std::max<uint32_t>(1000, (lastTimeMs_ / kMaxIndexEntries + 1000) / 1000 * 1000);
  const uint32_t entries = lastTimeMs_ / intervalMs + 1;
  Bytes b;
  const size_t at = BeginObject(b, asf::kSimpleIndexObject);
  b.PutBytes(fileId_);
  b.Put<uint64_t>(uint64_t{intervalMs} * 10000);
  b.Put<uint32_t>(1);
  b.Put<uint32_t>(entries);
  // Only moves forward, so key frames must have been written in time order. Entries earlier than
  // the first key frame name that frame's packet.
  size_t key = 0;
  for (uint32_t k = 0; k < entries; ++k) {
    while (key + 1 < keyFrames_.size() && keyFrames_[key + 1].first <= uint64_t{k} * intervalMs)
      ++key;
    b.Put<uint32_t>(keyFrames_[key].second);
    b.Put<uint16_t>(1);
  }
  EndObject(b, at);
  return WriteBytes(b.bytes());
}

bool CAsfWriter::End() {
  if (!began_ || !FlushPacket() || !WriteIndex()) return false;
  const uint64_t fileSize = static_cast<uint64_t>(ftello(file_));
  // Built after the flush and the index, when the counts and the file size are final. The 40 below
  // skips the object's GUID and size (24 bytes) and the file ID (16).
  std::vector<uint8_t> header = BuildHeader();
  // The file size sits in the file properties, the first object of the header.
  std::memcpy(header.data() + asf::kHeaderObjectFixed + 40, &fileSize, sizeof(fileSize));
  if (fseeko(file_, 0, SEEK_SET) != 0) return false;
  return WriteBytes(header) && std::fflush(file_) == 0;
}

// Does not finish the file: without End, the header keeps its zero counts and no index is written.
// fclose writes what is still buffered, so its result counts too.
bool CAsfWriter::CloseFile() {
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0 && !failed_;
  file_ = nullptr;
  return ok;
}
