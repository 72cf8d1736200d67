/*
 * Builds one table of frames when a file is opened and answers reads and seeks from it. Open
 * gathers the stream descriptions first, because AddFrame sorts each chunk by its stream's type,
 * and runs TimeFrames last, once streams and table are complete. After that, next_ is the cursor
 * that Read and both seeks share, so a seek decides what the following Read returns. File contents
 * are fetched through ReadAt, which refuses ranges outside the file, and a bad table entry is
 * dropped without failing the whole file.
 */
#include "platform/avi/avi_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/core/regular_file.h"

namespace {

constexpr uint32_t kKeyFrameFlag = 0x10;
constexpr size_t kChunkHeader = 8;
constexpr uint32_t kMaxHeaderList = 1024 * 1024;

// Packs the first character into the lowest byte, so "RIFF" becomes 0x46464952, the value Get
// yields for those bytes on a little-endian machine.
constexpr uint32_t Code(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
         uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

template <typename T>
T Get(std::span<const uint8_t> bytes, size_t offset) {
  // Out of range gives zero instead of an error, so parsers can ask for fields of a short chunk.
  // Testing offset first keeps the subtraction from wrapping, and memcpy allows unaligned fields.
  T value{};
  if (offset <= bytes.size() && bytes.size() - offset >= sizeof(T))
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// Stream number of a chunk id "##xx"; -1 when the first two are not digits.
int StreamNumber(uint32_t id) {
  const char a = static_cast<char>(id & 0xFF), b = static_cast<char>((id >> 8) & 0xFF);
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

uint32_t TwoCc(uint32_t id) { return id >> 16; }

// Without an index, an H.264 frame is a key frame when it carries a sequence
// parameter set or an IDR slice among its first units.
bool LooksLikeKeyFrame(std::span<const uint8_t> head) {
  // The three-byte start code is also found inside the four-byte form. The low five bits are the
  // unit type: 0x65 gives 5, 0x67 gives 7, 0x41 gives 1. Writing the bound as i + 3 keeps spans
  // under four bytes from underflowing.
  for (size_t i = 0; i + 3 < head.size(); ++i) {
    if (head[i] == 0 && head[i + 1] == 0 && head[i + 2] == 1) {
      const int type = head[i + 3] & 0x1F;
      if (type == 5 || type == 7) return true;
    }
  }
  return false;
}

}  // namespace

CAviReader::~CAviReader() {
  if (file_) std::fclose(file_);
}

bool CAviReader::ReadAt(uint64_t offset, void* buffer, size_t length) {
  // The offset is tested before the subtraction, which would otherwise wrap for an offset past the
  // end.
  if (offset > fileSize_ || fileSize_ - offset < length) return false;
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(buffer, 1, length, file_) == length;
}

bool CAviReader::Open(const std::string& path) {
  file_ = platform::OpenRegularFileStream(path);
  if (!file_ || fseeko(file_, 0, SEEK_END) != 0) return false;
  fileSize_ = static_cast<uint64_t>(ftello(file_));
  uint8_t riff[12];
  if (!ReadAt(0, riff, sizeof(riff)) || Get<uint32_t>(riff, 0) != Code("RIFF") ||
      Get<uint32_t>(riff, 8) != Code("AVI ")) {
    return false;
  }
  // A file cut short keeps what it has: its stated sizes are trimmed to it.
  const uint64_t riffEnd = std::min<uint64_t>(fileSize_, 8 + uint64_t{Get<uint32_t>(riff, 4)});
  bool indexed = false;
  for (uint64_t at = 12; at + kChunkHeader <= riffEnd;) {
    uint8_t head[12];
    if (!ReadAt(at, head, std::min<uint64_t>(sizeof(head), riffEnd - at))) break;
    const uint32_t id = Get<uint32_t>(head, 0);
    const uint32_t size = Get<uint32_t>(head, 4);
    // The loop condition keeps at + 8 within riffEnd, so end - at - kChunkHeader below cannot go
    // negative even when the stated size is trimmed.
    const uint64_t end = std::min<uint64_t>(riffEnd, at + kChunkHeader + size);
    if (id == Code("LIST") && Get<uint32_t>(head, 8) == Code("hdrl")) {
      if (!ReadHeaderList(at + kChunkHeader, static_cast<uint32_t>(end - at - kChunkHeader)))
        return false;
    } else if (id == Code("LIST") && Get<uint32_t>(head, 8) == Code("movi")) {
      // Points at the "movi" code itself, not at the first chunk, because ReadIndex measures
      // offsets from there. An idx1 met before any movi list is therefore ignored.
      moviStart_ = at + kChunkHeader;
      moviEnd_ = end;
    } else if (id == Code("idx1") && moviStart_ != 0) {
      indexed = ReadIndex(at + kChunkHeader, static_cast<uint32_t>(end - at - kChunkHeader));
    }
    // Chunks start on even offsets: one of 51 bytes takes 52. The sum is 64-bit, so a huge stated
    // size ends the loop instead of wrapping back.
    at = at + kChunkHeader + size + (size & 1);
  }
  if (streams_.empty() || moviStart_ == 0) return false;
  if (!indexed) WalkMovi(moviStart_ + 4, moviEnd_);
  TimeFrames();
  return true;
}

bool CAviReader::ReadHeaderList(uint64_t offset, uint32_t size) {
  // The size comes from the file, so it is capped at 1 MiB before it decides an allocation.
  if (size > kMaxHeaderList) return false;
  std::vector<uint8_t> list(size);
  if (!ReadAt(offset, list.data(), list.size())) return false;
  const std::span<const uint8_t> bytes(list);
  for (size_t at = 4; at + kChunkHeader <= bytes.size();) {
    const uint32_t id = Get<uint32_t>(bytes, at);
    const uint32_t length = Get<uint32_t>(bytes, at + 4);
    // A chunk claiming more than is left ends the scan, but the streams found so far are kept.
    if (length > bytes.size() - at - kChunkHeader) break;
    if (id == Code("LIST") && Get<uint32_t>(bytes, at + 8) == Code("strl")) {
      ReadStreamList(bytes.subspan(at + kChunkHeader + 4, length >= 4 ? length - 4 : 0));
    }
    at += kChunkHeader + length + (length & 1);
  }
  return true;
}

void CAviReader::ReadStreamList(std::span<const uint8_t> list) {
  Stream stream;
  for (size_t at = 0; at + kChunkHeader <= list.size();) {
    const uint32_t id = Get<uint32_t>(list, at);
    const uint32_t length = Get<uint32_t>(list, at + 4);
    if (length > list.size() - at - kChunkHeader) break;
    const std::span<const uint8_t> chunk = list.subspan(at + kChunkHeader, length);
    if (id == Code("strh")) {
      stream.type = Get<uint32_t>(chunk, 0);
      // A zero scale would put all frames of the stream at time 0. A zero rate is kept, and the
      // code that divides by it checks first.
      stream.scale = std::max<uint32_t>(1, Get<uint32_t>(chunk, 20));
      stream.rate = Get<uint32_t>(chunk, 24);
      stream.start = Get<uint32_t>(chunk, 28);
    } else if (id == Code("strf") && stream.type == Code("auds")) {
      stream.averageBytesPerSecond = Get<uint32_t>(chunk, 8);
    }
    at += kChunkHeader + length + (length & 1);
  }
  // Added even when no strh was found, because chunk ids name streams by position and a gap would
  // shift the later ones.
  streams_.push_back(stream);
}

bool CAviReader::AddFrame(uint32_t id, uint64_t dataOffset, uint32_t size, bool key,
                          bool fromIndex) {
  // Both sources of frames pass this check, so a table entry always names a known stream and lies
  // wholly inside the file.
  const int number = StreamNumber(id);
  if (number < 0 || number >= static_cast<int>(streams_.size()) || dataOffset > fileSize_ ||
      fileSize_ - dataOffset < size) {
    return false;
  }
  // Starts as an info frame, which is what remains for a stream that is neither video nor audio.
  Frame frame{dataOffset, size, kAviReadInfo, true, 0, number};
  const uint32_t type = streams_[number].type;
  if (type == Code("vids")) {
    frame.kind = TwoCc(id) == (Code("00db") >> 16) ? kAviReadOtherVideo : kAviReadVideo;
    frame.key = key;
    // The movi walk has no flags to pass on, so up to 32 bytes of the frame are examined. A failed
    // read leaves it a non-key frame.
    if (!fromIndex) {
      uint8_t head[32];
      const size_t n = std::min<size_t>(sizeof(head), size);
      frame.key = ReadAt(dataOffset, head, n) && LooksLikeKeyFrame(std::span(head, n));
    }
  } else if (type == Code("auds")) {
    frame.kind = kAviReadAudio;
  }
  frames_.push_back(frame);
  return true;
}

// Index offsets count from the "movi" code; some writers give file offsets.
bool CAviReader::ReadIndex(uint64_t offset, uint32_t size) {
  // Rounds down to whole 16-byte entries: 40 bytes give two entries and the tail is ignored.
  std::vector<uint8_t> index(size / 16 * 16);
  if (index.empty() || !ReadAt(offset, index.data(), index.size())) return false;
  const std::span<const uint8_t> bytes(index);
  uint64_t base = moviStart_;
  uint8_t probe[4];
  // The first entry settles the base for the whole index: if its id stands at moviStart_ plus its
  // offset, offsets count from "movi", otherwise from the start of the file.
  const uint32_t firstOffset = Get<uint32_t>(bytes, 8);
  if (!ReadAt(moviStart_ + firstOffset, probe, 4) ||
      Get<uint32_t>(probe, 0) != Get<uint32_t>(bytes, 0))
    base = 0;
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const uint32_t id = Get<uint32_t>(bytes, at);
    // These entries point at lists, not frames.
    if (id == Code("rec ") || id == Code("LIST")) continue;
    // An entry points at the chunk's header, so the data begins 8 bytes later.
    const uint64_t data = base + Get<uint32_t>(bytes, at + 8) + kChunkHeader;
    AddFrame(id, data, Get<uint32_t>(bytes, at + 12), Get<uint32_t>(bytes, at + 4) & kKeyFrameFlag,
             true);
  }
  // False when no entry survived AddFrame, which sends Open to WalkMovi.
  return !frames_.empty();
}

void CAviReader::WalkMovi(uint64_t offset, uint64_t end) {
  frames_.clear();
  for (uint64_t at = offset; at + kChunkHeader <= end;) {
    uint8_t head[12];
    if (!ReadAt(at, head, std::min<uint64_t>(sizeof(head), end - at))) return;
    const uint32_t id = Get<uint32_t>(head, 0);
    const uint32_t size = Get<uint32_t>(head, 4);
    if (id == Code("LIST")) {  // a "rec " list groups chunks: enter it
      // Moves just 12 bytes, past the header and the list type, so the chunks inside are met next
      // as if there were no list.
      at += kChunkHeader + 4;
      continue;
    }
    if (at + kChunkHeader + size > end) return;  // cut off
    AddFrame(id, at + kChunkHeader, size, false, false);
    at += kChunkHeader + size + (size & 1);
  }
}

// Video frames are timed by their number in the stream, audio by the bytes
// before them, both after their stream's start; info frames take the time of
// the last video frame.
void CAviReader::TimeFrames() {
  // Per stream, frames so far for video but bytes so far for audio.
  std::vector<uint64_t> counts(streams_.size(), 0);
  uint64_t lastVideo = 0;
  for (Frame& f : frames_) {
    const Stream& s = streams_[f.stream];
    // Example: start 15, scale 104 and rate 5200 give 300000 microseconds.
    const uint64_t start = s.rate ? uint64_t{s.start} * s.scale * 1000000 / s.rate : 0;
    uint64_t& count = counts[f.stream];
    if (f.kind == kAviReadVideo || f.kind == kAviReadOtherVideo) {
      // Multiplying the whole count before dividing keeps rounding from adding up: at 30 frames a
      // second, frame 1 is at 33333 and frame 3 at exactly 100000.
      f.timeStamp = s.rate ? start + count * s.scale * 1000000 / s.rate : 0;
      lastVideo = f.timeStamp;
      ++count;
    } else if (f.kind == kAviReadAudio) {
      f.timeStamp =
          s.averageBytesPerSecond ? start + count * 1000000 / s.averageBytesPerSecond : lastVideo;
      count += f.size;
    } else {
      f.timeStamp = lastVideo;
    }
  }
}

bool CAviReader::IsKey(const Frame& f) const {
  // The kind must be tested because AddFrame marks audio and info frames as key too. The other
  // video kind counts whatever its flag says.
  return (f.kind == kAviReadVideo && f.key) || f.kind == kAviReadOtherVideo;
}

int CAviReader::TotalSeconds() const {
  for (const Stream& s : streams_) {
    if (s.type != Code("vids") || s.rate == 0) continue;
    const uint64_t count = std::count_if(frames_.begin(), frames_.end(), [](const Frame& f) {
      return f.kind == kAviReadVideo || f.kind == kAviReadOtherVideo;
    });
    // Whole seconds, rounded down: 29 frames at 10 a second give 2. The stream's start is not
    // added.
    return static_cast<int>(count * s.scale / s.rate);
  }
  return 0;
}

bool CAviReader::SeekFirstKey() {
  const auto key =
      std::find_if(frames_.begin(), frames_.end(), [&](const Frame& f) { return IsKey(f); });
  next_ = key == frames_.end() ? 0 : static_cast<size_t>(key - frames_.begin());
  return key != frames_.end();
}

AviReadResult CAviReader::Read(uint8_t* buffer, uint32_t capacity, bool keyOnly, Frame& out,
                               uint64_t& number) {
  for (; next_ < frames_.size(); ++next_) {
    const Frame& f = frames_[next_];
    // Empty frames are skipped because AR_ReadFrame uses length 0 to report the end.
    if ((keyOnly && !IsKey(f)) || f.size == 0) continue;
    if (f.size <= capacity && !ReadAt(f.offset, buffer, f.size)) continue;
    // Filled in before the size test, so a caller told that the frame is too long learns how large
    // a buffer it needs.
    out = f;
    number = next_;
    if (f.size > capacity) return kAviFrameTooLong;
    ++next_;
    return kAviFrameRead;
  }
  return kAviFrameEnd;
}

bool CAviReader::SeekKey(uint64_t timeStamp, uint64_t& reached) {
  std::optional<size_t> found, first;
  for (size_t i = 0; i < frames_.size(); ++i) {
    if (!IsKey(frames_[i])) continue;
    if (!first) first = i;
    // Stopping here relies on key frames being in time order. With keys at 0, 1 and 2 s, 1999999
    // finds the one at 1 s.
    if (frames_[i].timeStamp > timeStamp) break;
    found = i;
  }
  if (!found) found = first;
  // Without a key frame the cursor stays where it was.
  if (!found) return false;
  next_ = *found;
  reached = frames_[*found].timeStamp;
  return true;
}
