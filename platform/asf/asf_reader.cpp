/*
 * Reads an ASF file as a sequence of whole media objects and seeks among its key frames. Opening
 * loads the header, the packet geometry and the optional index, and has to succeed before anything
 * else is called. Reading takes payloads packet by packet, joins fragments in a queue of pending
 * objects and hands out the front of that queue once it is complete. Seeking and stepping back
 * scan packets for the place where a key frame starts, then drop the pending objects and move the
 * read position there.
 */
#include "platform/asf/asf_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/core/frame_limits.h"
#include "platform/core/regular_file.h"

namespace {

// Limits that keep a damaged file from asking for absurd amounts of memory.
constexpr uint64_t kMaxHeaderSize = 16 * 1024 * 1024;
constexpr uint64_t kMaxPacketSize = 1024 * 1024;
constexpr uint64_t kMaxIndexEntries = 16 * 1024 * 1024;
constexpr size_t kMaxPendingObjects = 512;

// A field outside the bytes reads as 0, so a caller need not check the length first where 0 is a
// harmless answer. Comparing offset first keeps the subtraction from wrapping, and memcpy allows
// unaligned fields.
template <typename T>
T Get(std::span<const uint8_t> bytes, size_t offset) {
  T value{};
  if (offset <= bytes.size() && bytes.size() - offset >= sizeof(T))
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

CAsfReader::~CAsfReader() {
  if (file_) std::fclose(file_);
}

bool CAsfReader::Open(const std::string& path) {
  // When a later step fails the stream stays in file_, and the destructor closes it.
  file_ = platform::OpenRegularFileStream(path);
  if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return false;
  fileSize_ = static_cast<uint64_t>(ftello(file_));
  return ReadHeader();
}

bool CAsfReader::ReadAt(uint64_t offset, void* buffer, size_t length) {
  // Written as a subtraction so that a huge offset from the file cannot wrap past the check, as
  // offset + length could.
  if (offset > fileSize_ || fileSize_ - offset < length) return false;
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(buffer, 1, length, file_) == length;
}

bool CAsfReader::ReadHeader() {
  uint8_t fixed[asf::kHeaderObjectFixed];
  if (!ReadAt(0, fixed, sizeof(fixed)) || !asf::SameGuid(fixed, asf::kHeaderObject)) return false;
  const uint64_t size = Get<uint64_t>(fixed, 16);
  // The size comes from the file, so it is limited before it decides how much memory the header
  // gets.
  if (size < asf::kHeaderObjectFixed || size > kMaxHeaderSize) return false;
  std::vector<uint8_t> header(size);
  if (!ReadAt(0, header.data(), header.size())) return false;
  if (!ReadHeaderObjects(std::span<const uint8_t>(header).subspan(asf::kHeaderObjectFixed)))
    return false;
  // The data object is expected directly behind the header, hence the header's size as its offset.
  return ReadDataObject(size);
}

// Walks the objects inside the header and passes over unknown kinds. A size below
// kObjectHeaderSize is refused, since a size of 0 would keep the loop in place. The file
// properties are required, because without them there is no packet size to divide by.
bool CAsfReader::ReadHeaderObjects(std::span<const uint8_t> objects) {
  bool haveProperties = false;
  while (objects.size() >= asf::kObjectHeaderSize) {
    const uint64_t size = Get<uint64_t>(objects, 16);
    if (size < asf::kObjectHeaderSize || size > objects.size()) return false;
    const std::span<const uint8_t> object = objects.subspan(0, size);
    if (asf::SameGuid(object.data(), asf::kFilePropertiesObject)) {
      if (size < asf::kFilePropertiesSize) return false;
      playDuration100ns_ = Get<uint64_t>(object, 64);
      prerollMs_ = Get<uint64_t>(object, 80);
      // Presentation times are 32-bit milliseconds: a longer preroll is no time.
      if (prerollMs_ > UINT32_MAX) return false;
      packetSize_ = Get<uint32_t>(object, 92);
      // The minimum and maximum packet size must agree: LoadPacket finds a packet by multiplying
      // its number by the one size.
      if (packetSize_ == 0 || packetSize_ > kMaxPacketSize ||
          packetSize_ != Get<uint32_t>(object, 96))
        return false;
      haveProperties = true;
    } else if (asf::SameGuid(object.data(), asf::kStreamPropertiesObject)) {
      ReadStreamProperties(object);
    } else if (asf::SameGuid(object.data(), asf::kDeviceUserBlockObject)) {
      hasUserBlock_ = true;
      userBlock_.assign(object.begin() + asf::kObjectHeaderSize, object.end());
    }
    objects = objects.subspan(size);
  }
  return haveProperties;
}

void CAsfReader::ReadStreamProperties(std::span<const uint8_t> object) {
  constexpr size_t kFlagsOffset = 72;
  // An object too short to hold the flags is ignored and does not fail the file.
  if (object.size() < kFlagsOffset + 2) return;
  asf::StreamKind kind = asf::StreamKind::kOther;
  if (asf::SameGuid(object.data() + 24, asf::kVideoMedia)) kind = asf::StreamKind::kVideo;
  if (asf::SameGuid(object.data() + 24, asf::kAudioMedia)) kind = asf::StreamKind::kAudio;
  if (asf::SameGuid(object.data() + 24, asf::kCommandMedia)) kind = asf::StreamKind::kInfo;
  // Only the low seven bits of the flags are the stream number.
  streams_.push_back(Stream{Get<uint16_t>(object, kFlagsOffset) & 0x7F, kind});
}

bool CAsfReader::ReadDataObject(uint64_t offset) {
  uint8_t fixed[asf::kDataObjectFixed];
  if (!ReadAt(offset, fixed, sizeof(fixed)) || !asf::SameGuid(fixed, asf::kDataObject))
    return false;
  dataStart_ = offset + asf::kDataObjectFixed;
  const uint64_t objectSize = Get<uint64_t>(fixed, 16);
  // A writer that could not come back (a stream) leaves the size open.
  uint64_t dataEnd = fileSize_;
  // The subtraction cannot wrap: the fixed part was just read at offset, so offset lies inside the
  // file.
  const bool sized = objectSize >= asf::kDataObjectFixed && objectSize <= fileSize_ - offset;
  if (sized) dataEnd = offset + objectSize;
  const uint64_t available = (dataEnd - dataStart_) / packetSize_;
  const uint64_t declared = Get<uint64_t>(fixed, 40);
  // A declared count is believed only as far as whole packets fit. With room for 3 packets, a
  // declared 5 gives 3, a declared 2 gives 2, and 0 (not filled in) gives 3.
  packetCount_ = declared ? std::min(declared, available) : available;
  // Without a usable size there is no telling where the data ends and an index could begin.
  if (sized) ReadIndex(dataEnd);
  return true;
}

// The top-level objects after the data; the first simple index is used.
void CAsfReader::ReadIndex(uint64_t offset) {
  uint8_t head[asf::kSimpleIndexFixed];
  // Ends when no further object header fits in the file. The size check below makes each round
  // move forward.
  while (ReadAt(offset, head, asf::kObjectHeaderSize)) {
    const uint64_t size = Get<uint64_t>(head, 16);
    if (size < asf::kObjectHeaderSize || size > fileSize_ - offset) return;
    if (asf::SameGuid(head, asf::kSimpleIndexObject)) {
      if (size < asf::kSimpleIndexFixed || !ReadAt(offset, head, sizeof(head))) return;
      const uint64_t interval = Get<uint64_t>(head, 40);
      const uint64_t fits = (size - asf::kSimpleIndexFixed) / asf::kSimpleIndexEntrySize;
      // The smallest of the declared count, the entries that fit in the object and the limit: 100
      // declared with room for 40 gives 40.
      const uint64_t count = std::min<uint64_t>({Get<uint32_t>(head, 52), fits, kMaxIndexEntries});
      std::vector<uint8_t> entries(count * asf::kSimpleIndexEntrySize);
      // FindKey divides by the interval, so an index with interval 0 is not taken. A non-empty
      // indexPackets_ therefore implies an interval above 0.
      if (interval == 0 || !ReadAt(offset + asf::kSimpleIndexFixed, entries.data(), entries.size()))
        return;
      indexInterval100ns_ = interval;
      for (uint64_t i = 0; i < count; ++i) {
        // Only the packet number of an entry is kept. It is not checked here; FindKey skips
        // numbers beyond the last packet.
        indexPackets_.push_back(Get<uint32_t>(entries, i * asf::kSimpleIndexEntrySize));
      }
      return;
    }
    offset += size;
  }
}

void CAsfReader::FillInfo(AsfFileInfo& info) const {
  info = AsfFileInfo{};
  // The end of the last frame on the frame time scale, in whole seconds.
  const uint64_t playMs = playDuration100ns_ / 10000;
  // The play duration includes the preroll, which is taken off, and the frame time offset is
  // added. A play time of 65000 ms with a preroll of 3000 gives 62 + 10 = 72 seconds, shown as 0 h
  // 1 min 12 s.
  const uint64_t seconds =
      (playMs > prerollMs_ ? playMs - prerollMs_ : 0) / 1000 + kAsfFrameTimeOffsetMs / 1000;
  info.hours = static_cast<int32_t>(seconds / 3600);
  info.minutes = static_cast<int32_t>(seconds / 60 % 60);
  info.seconds = static_cast<int32_t>(seconds % 60);
  info.videoStream = StreamOf(asf::StreamKind::kVideo);
  info.audioStream = StreamOf(asf::StreamKind::kAudio);
  info.infoStream = StreamOf(asf::StreamKind::kInfo);
  if (hasUserBlock_) {
    info.userBlock = userBlock_.data();
    info.userBlockLength = static_cast<uint32_t>(userBlock_.size());
  }
}

// The first stream of a kind counts, and 0 stands for none.
int CAsfReader::StreamOf(asf::StreamKind kind) const {
  for (const Stream& s : streams_) {
    if (s.kind == kind) return s.number;
  }
  return 0;
}

uint64_t CAsfReader::FrameTime(uint32_t presentationMs) const {
  // Computed signed because the preroll may exceed the time. With a preroll of 3000, a
  // presentation time of 3040 becomes 10040; a result below zero is cut to 0.
  const int64_t time =
      int64_t{presentationMs} - static_cast<int64_t>(prerollMs_) + int64_t{kAsfFrameTimeOffsetMs};
  return time > 0 ? static_cast<uint64_t>(time) : 0;
}

bool CAsfReader::LoadPacket(uint64_t number, PacketView& view) {
  // The payloads point into view.bytes, so they are cleared before the buffer is refilled, and
  // they are valid only until the next load into the same view.
  view.payloads.clear();
  if (number >= packetCount_) return false;
  ++packetsLoaded_;
  view.bytes.resize(packetSize_);
  if (!ReadAt(dataStart_ + number * packetSize_, view.bytes.data(), view.bytes.size()))
    return false;
  // A damaged packet is passed over: it has no payloads.
  asf::ParsePacket(view.bytes, view.payloads);
  return true;
}

bool CAsfReader::NextPayload(asf::Payload& payload, Position& position) {
  // A loop, since a damaged packet loads without payloads and the next one has to be tried.
  while (nextPayload_ >= current_.payloads.size()) {
    if (!LoadPacket(nextPacket_, current_)) return false;
    currentPacket_ = nextPacket_++;
    nextPayload_ = 0;
  }
  payload = current_.payloads[nextPayload_];
  position = Position{currentPacket_, nextPayload_++};
  return true;
}

// Adds one payload to the pending objects. A stream has at most one open object, because a new
// start (offset 0) drops the one still open. Fragments that find no open object are ignored, which
// happens after a seek into the middle of an object or after a dropped or too long start.
void CAsfReader::Feed(const asf::Payload& p, const Position& position) {
  auto open = std::find_if(pending_.rbegin(), pending_.rend(), [&](const Pending& o) {
    return o.stream == p.stream && !o.complete && !o.dropped && !o.tooLong;
  });
  if (p.offset == 0) {
    if (open != pending_.rend()) open->dropped = true;
    if (p.objectSize == 0 || p.length > p.objectSize) return;
    Pending& fresh = pending_.emplace_back();
    fresh.stream = p.stream;
    fresh.objectNumber = p.objectNumber;
    fresh.size = p.objectSize;
    fresh.presentationMs = p.presentationMs;
    fresh.key = p.key;
    fresh.start = position;
    // A too long object is queued with its size but no bytes, so ReadFrame can report it in its
    // turn.
    fresh.tooLong = p.objectSize > kMaxFrameBytes;
    if (fresh.tooLong) return;
    fresh.bytes.assign(p.data, p.data + p.length);
    fresh.complete = fresh.bytes.size() == fresh.size;
  } else if (open != pending_.rend()) {
    // A fragment continues its object only when it comes exactly where the
    // object stands; anything else spoils the object.
    if (open->objectNumber != p.objectNumber || open->bytes.size() != p.offset ||
        p.length > open->size - open->bytes.size()) {
      open->dropped = true;
      return;
    }
    open->bytes.insert(open->bytes.end(), p.data, p.data + p.length);
    open->complete = open->bytes.size() == open->size;
  }
  // An object that never completes would hold back those behind it and let the queue grow without
  // end. Once the limit is passed the front is given up, and ReadFrame removes it before it reads
  // on.
  if (pending_.size() > kMaxPendingObjects) pending_.front().dropped = true;
}

void CAsfReader::Emit(Pending& pending, AsfFrame& frame) {
  // The bytes move to a heap vector that belongs to the caller, so the frame survives later reads
  // and seeks. ASF_FreeFrame deletes it as this same type; the two must change together.
  auto* owner = new std::vector<uint8_t>(std::move(pending.bytes));
  frame = AsfFrame{};
  frame.timeMs = FrameTime(pending.presentationMs);
  frame.owner = owner;
  frame.data = owner->data();
  frame.length = static_cast<uint32_t>(owner->size());
  frame.stream = pending.stream;
  frame.key = pending.key ? 1 : 0;
  if (pending.stream == StreamOf(asf::StreamKind::kVideo)) {
    // Remembers where the object started, not where reading stands now. BackwardIFrame looks for
    // key frames before this place.
    lastVideo_ = pending.start;
    lastVideoMs_ = pending.presentationMs;
  }
}

// Frames come out in the order in which their objects start. An audio object completed between two
// fragments of an earlier video object waits in the queue until that video object is complete or
// dropped.
int CAsfReader::ReadFrame(AsfFrame& frame) {
  for (;;) {
    if (!pending_.empty() && pending_.front().dropped) {
      pending_.pop_front();
      continue;
    }
    // The object is not removed, so further calls give the same answer until a seek clears the
    // queue.
    if (!pending_.empty() && pending_.front().tooLong) {
      frame = AsfFrame{};
      frame.length = pending_.front().size;
      frame.stream = pending_.front().stream;
      return kAsfFrameTooLong;
    }
    if (!pending_.empty() && pending_.front().complete) {
      Emit(pending_.front(), frame);
      pending_.pop_front();
      return 0;
    }
    asf::Payload payload;
    Position position;
    if (NextPayload(payload, position)) {
      Feed(payload, position);
    } else if (pending_.empty()) {
      return 1;
    } else {
      // Dropping the unfinished front lets complete objects behind it still come out.
      pending_.front().dropped = true;  // cut off by the end of the file
    }
  }
}

// Emptying the current payloads makes NextPayload load packet 0 afresh. lastVideo_ is kept, so a
// step back still refers to the last video frame handed out.
void CAsfReader::Rewind() {
  pending_.clear();
  current_.payloads.clear();
  nextPayload_ = 0;
  nextPacket_ = 0;
}

// Objects half built at the old place are dropped first, or fragments from the new place could be
// joined to them. Setting nextPayload_ passes over payloads of the packet that lie before the
// wanted one.
void CAsfReader::SetPosition(const Position& position) {
  Rewind();
  nextPacket_ = position.packet;
  if (LoadPacket(position.packet, current_)) {
    currentPacket_ = nextPacket_++;
    nextPayload_ = position.payload;
  }
}

void CAsfReader::ScanStarts(uint64_t fromPacket, uint64_t toPacket, int stream,
                            const StartVisitor& visit) {
  // A view of its own leaves the read position and the current payloads untouched while scanning.
  PacketView view;
  for (uint64_t number = fromPacket; number < toPacket && LoadPacket(number, view); ++number) {
    for (size_t i = 0; i < view.payloads.size(); ++i) {
      const asf::Payload& p = view.payloads[i];
      // Only the first fragment of an object counts, since reading has to begin there. toPacket is
      // exclusive, and the visitor ends the scan by returning false.
      if (p.stream != stream || p.offset != 0) continue;
      if (!visit(Position{number, i}, p.presentationMs, p.key)) return;
    }
  }
}

// The index names packets that start earlier and earlier slots; each scan
// stops where the one before it began, so a file whose frames carry no key
// flags is still read once, not once per index entry.
std::optional<CAsfReader::Position> CAsfReader::FindKey(
    int stream, int64_t slotMs,
    const std::function<StartVisitor(std::optional<Position>&)>& makeVisitor) {
  std::vector<uint64_t> starts;
  if (!indexPackets_.empty() && slotMs > 0) {
    // Milliseconds become 100 ns units: 3500 ms with an interval of 10000000 is slot 3. A time
    // past the index uses its last entry.
    const uint64_t slot = static_cast<uint64_t>(slotMs) * 10000 / indexInterval100ns_;
    for (uint64_t k = std::min<uint64_t>(slot, indexPackets_.size() - 1) + 1; k-- > 0;) {
      const uint64_t packet = indexPackets_[k];
      // Keeps the starts strictly falling. Entries 0, 40, 40, 90 give 90 and 40, and the 0 is
      // added below in any case, so a file without an index is scanned from its beginning.
      if (packet < packetCount_ && packet > 0 && (starts.empty() || packet < starts.back()))
        starts.push_back(packet);
    }
  }
  starts.push_back(0);
  uint64_t end = packetCount_;
  for (uint64_t from : starts) {
    std::optional<Position> found;
    // With the starts 90, 40 and 0 the scans cover packets 90 to the end, then 40 to 89, then 0 to
    // 39. makeVisitor ties a new visitor to this round's found.
    ScanStarts(from, end, stream, makeVisitor(found));
    if (found) return found;
    end = from;
  }
  return std::nullopt;
}

bool CAsfReader::Seek(int stream, uint64_t frameTimeMs) {
  if (frameTimeMs == 0) {
    Rewind();
    return true;
  }
  if (stream == 0) stream = StreamOf(asf::StreamKind::kVideo);
  if (stream == 0) return false;
  // Presentation times are 32-bit: a later time is the end of the file.
  const int64_t target =
      std::min<int64_t>(static_cast<int64_t>(std::min<uint64_t>(frameTimeMs, UINT32_MAX)) -
                            int64_t{kAsfFrameTimeOffsetMs} + static_cast<int64_t>(prerollMs_),
                        UINT32_MAX);
  // The first key frame after the time is kept on the way, for a time before
  // every key frame.
  std::optional<Position> after;
  std::optional<Position> landing = FindKey(stream, target, [&](std::optional<Position>& found) {
    return [&found, &after, target](const Position& at, uint32_t presentationMs, bool key) {
      if (presentationMs <= target) {
        // Later keys overwrite earlier ones, so the last key at or before the target wins. With
        // keys at 1000, 3000 and 5000 and a target of 4000, the scan stops at 5000 and found is
        // 3000.
        if (key) found = at;
        return true;
      }
      // Scans run from late to early parts of the file, so a later scan can meet an earlier key;
      // the comparison keeps the earliest.
      if (key && (!after || at < *after)) after = at;
      return !key;
    };
  });
  if (!landing) landing = after;
  if (!landing) return false;
  SetPosition(*landing);
  return true;
}

int CAsfReader::BackwardIFrame(AsfFrame& frame) {
  const int stream = StreamOf(asf::StreamKind::kVideo);
  // Before the first video frame has been handed out there is nothing to step back from.
  if (!lastVideo_ || stream == 0) return 1;
  const Position limit = *lastVideo_;
  std::optional<Position> landing =
      FindKey(stream, lastVideoMs_, [&](std::optional<Position>& found) {
        return [&found, limit](const Position& at, uint32_t, bool key) {
          // Compares positions, not times, and excludes the last frame itself. If the index points
          // at or past the limit, that scan ends with nothing found and FindKey goes on to the
          // earlier start.
          if (at >= limit) return false;
          if (key) found = at;
          return true;
        };
      });
  if (!landing) return 1;
  SetPosition(*landing);
  // Reading the key frame makes it the last video frame, so repeated calls walk back one key frame
  // at a time.
  return ReadFrame(frame);
}
