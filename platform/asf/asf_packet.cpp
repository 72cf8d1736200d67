/*
 * Splits one ASF data packet into payloads without copying: the data pointers lead into the
 * packet's bytes, which must outlive them. The packet header comes first, because it tells how
 * wide the fields of the payload headers are and where the padding starts. A bounded cursor then
 * walks the payloads, one or several, and a compressed payload is split further into its small
 * objects. A failure at any point empties the result for the whole packet.
 */
#include "platform/asf/asf_packet.h"

#include <cstring>

namespace asf {
namespace {

constexpr uint8_t kErrorCorrectionPresent = 0x80;
constexpr uint8_t kErrorCorrectionLengthType = 0x60;
constexpr uint8_t kMultiplePayloads = 0x01;
constexpr uint32_t kCompressedPayload = 1;  // replicated data length that marks one

// Keeps pos_ <= end_ <= bytes_.size(). A read or skip that does not fit leaves the position where
// it was.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // lengthType is the format's two-bit width code: 0 is an absent field, which succeeds with value
  // 0, and 1, 2 and 3 mean 1, 2 and 4 bytes, low byte first. The bytes 34 12 (hex) read with type
  // 2 give 0x1234. value is set to 0 even when the read fails.
  bool Read(int lengthType, uint32_t& value) {
    static constexpr size_t kWidths[4] = {0, 1, 2, 4};
    const size_t width = kWidths[lengthType & 3];
    value = 0;
    if (!Has(width)) return false;
    for (size_t i = 0; i < width; ++i) value |= uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += width;
    return true;
  }
  bool Byte(uint32_t& value) { return Read(1, value); }
  bool Word(uint32_t& value) { return Read(2, value); }
  bool Dword(uint32_t& value) { return Read(3, value); }
  bool Skip(size_t count) {
    if (!Has(count)) return false;
    pos_ += count;
    return true;
  }
  bool Has(size_t count) const { return pos_ <= end_ && end_ - pos_ >= count; }
  // Payload data ends where the padding begins.
  bool SetEnd(size_t end) {
    if (end > bytes_.size() || end < pos_) return false;
    end_ = end;
    return true;
  }
  size_t pos() const { return pos_; }
  size_t end() const { return end_; }
  const uint8_t* here() const { return bytes_.data() + pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  size_t end_ = bytes_.size();
};

// The four type members are width codes for Cursor::Read, taken from the packet header and applied
// to the payload headers.
struct PacketFields {
  bool multiple = false;
  int replicatedType = 0;
  int offsetType = 0;
  int objectNumberType = 0;
  int streamType = 0;
  uint32_t sendTime = 0;
};

bool ReadPacketHeader(Cursor& c, std::span<const uint8_t> packet, PacketFields& f) {
  uint32_t first;
  if (!c.Byte(first)) return false;
  uint32_t lengthFlags = first;
  if (first & kErrorCorrectionPresent) {
    // Only the form with an explicit 4-bit data length is defined.
    if (first & kErrorCorrectionLengthType) return false;
    // The low four bits count the error correction bytes: 0x82 skips two, and the length flags
    // follow. Without the top bit the first byte is itself the length flags.
    if (!c.Skip(first & 0x0F) || !c.Byte(lengthFlags)) return false;
  }
  uint32_t properties, packetLength, sequence, padding;
  if (!c.Byte(properties) || !c.Read((lengthFlags >> 5) & 3, packetLength) ||
      !c.Read((lengthFlags >> 1) & 3, sequence) || !c.Read((lengthFlags >> 3) & 3, padding)) {
    return false;
  }
  uint32_t duration;
  if (!c.Dword(f.sendTime) || !c.Word(duration)) return false;
  // An absent or zero packet length means the whole buffer. With 3200 bytes and a padding of 200
  // the payloads end at 3000. SetEnd also refuses padding that would reach back into the header
  // just read.
  const size_t used = packetLength ? packetLength : packet.size();
  if (used > packet.size() || padding > used || !c.SetEnd(used - padding)) return false;
  f.multiple = lengthFlags & kMultiplePayloads;
  f.replicatedType = properties & 3;
  f.offsetType = (properties >> 2) & 3;
  f.objectNumberType = (properties >> 4) & 3;
  f.streamType = (properties >> 6) & 3;
  return f.streamType == 1;  // the stream number field is always one byte
}

// A compressed payload: whole small objects, each with a one-byte size.
bool ReadSubPayloads(Cursor& c, const Payload& head, uint32_t timeDelta, uint32_t length,
                     std::vector<Payload>& out) {
  if (!c.Has(length)) return false;
  // length covers the size bytes as well: objects of 2 and 3 bytes take 1 + 2 + 1 + 3 = 7.
  const size_t stop = c.pos() + length;
  uint32_t index = 0;
  while (c.pos() < stop) {
    uint32_t size;
    if (!c.Byte(size) || c.pos() + size > stop) return false;
    Payload p = head;
    p.objectNumber = head.objectNumber + index;
    // With a head time of 1000 and a delta of 40, the third object (index 2) is presented at 1080.
    p.presentationMs = head.presentationMs + index * timeDelta;
    p.offset = 0;
    p.objectSize = size;
    p.data = c.here();
    p.length = size;
    c.Skip(size);
    out.push_back(p);
    ++index;
  }
  return true;
}

bool ReadPayload(Cursor& c, const PacketFields& f, int payloadLengthType,
                 std::vector<Payload>& out) {
  uint32_t streamByte, objectNumber, offset, replicated;
  if (!c.Byte(streamByte) || !c.Read(f.objectNumberType, objectNumber) ||
      !c.Read(f.offsetType, offset) || !c.Read(f.replicatedType, replicated)) {
    return false;
  }
  Payload p;
  p.stream = static_cast<int>(streamByte & 0x7F);
  // The top bit of the stream byte is the key frame flag, the other seven are the stream number.
  p.key = streamByte & 0x80;
  p.objectNumber = objectNumber;
  uint32_t timeDelta = 0;
  if (replicated == kCompressedPayload) {
    p.presentationMs = offset;  // the offset field carries the time here
    if (!c.Byte(timeDelta)) return false;
  } else {
    p.offset = offset;
    // Replicated data of 8 bytes or more starts with the object size and the presentation time;
    // whatever follows is skipped below. Shorter data has neither, so the packet's send time
    // stands in.
    if (replicated >= 8) {
      const uint8_t* r = c.here();
      if (!c.Has(replicated)) return false;
      std::memcpy(&p.objectSize, r, 4);
      std::memcpy(&p.presentationMs, r + 4, 4);
    } else {
      p.presentationMs = f.sendTime;
    }
    if (!c.Skip(replicated)) return false;
  }
  uint32_t length;
  if (f.multiple) {
    if (!c.Read(payloadLengthType, length)) return false;
  } else {
    // A lone payload has no length field and runs up to the padding.
    length = static_cast<uint32_t>(c.end() - c.pos());
  }
  if (!c.Has(length)) return false;
  if (replicated == kCompressedPayload) return ReadSubPayloads(c, p, timeDelta, length, out);
  if (replicated < 8) p.objectSize = offset + length;  // no size given: the payload is the rest
  p.data = c.here();
  p.length = length;
  c.Skip(length);
  out.push_back(p);
  return true;
}

}  // namespace

bool ParsePacket(std::span<const uint8_t> packet, std::vector<Payload>& out) {
  out.clear();
  Cursor c(packet);
  PacketFields f;
  bool ok = ReadPacketHeader(c, packet, f);
  if (ok && f.multiple) {
    uint32_t flags;
    ok = c.Byte(flags);
    // The low six bits count the payloads, the top two are the width code of their length fields:
    // 0x82 is two payloads with 2-byte lengths. If the byte is missing, Read has set flags to 0.
    const uint32_t count = flags & 0x3F;
    for (uint32_t i = 0; ok && i < count; ++i)
      ok = ReadPayload(c, f, static_cast<int>(flags >> 6), out);
  } else if (ok) {
    ok = ReadPayload(c, f, 0, out);
  }
  // Payloads parsed before the failing one are discarded too.
  if (!ok) out.clear();
  return ok;
}

}  // namespace asf
