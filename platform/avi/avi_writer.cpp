/*
 * Streams chunks to disk as they arrive and returns at the end to fill in the sizes and counts the
 * headers could not know. The setters only store values, and WriteHeader fixes them, numbers the
 * streams and writes what BuildHeader laid out, with the positions of the unfinished fields
 * remembered. WriteFrame then appends chunks and collects index entries in memory until Close
 * writes the index and patches the fields. Video has to be set before WriteHeader, and frames are
 * accepted only after it. A failed write sets failed_, which blocks all later ones.
 */
#include "platform/avi/avi_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/byte_writer.h"

namespace {

constexpr uint32_t kHasIndex = 0x10;  // main header flag
constexpr uint32_t kKeyFrame = 0x10;  // index entry flag
// Ceiling for the end of a frame's chunk, just under 4 GiB, so that its offset fits the 32-bit
// index field.
constexpr uint32_t kMaxRiffSize = 0xFFFFFF00u;

constexpr uint32_t Code(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
         uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

// Two decimal digits and the kind: stream 2 with "tx" gives "02tx". Holds for streams below 100.
uint32_t ChunkId(int stream, const char* twocc) {
  const char text[5] = {char('0' + stream / 10), char('0' + stream % 10), twocc[0], twocc[1], 0};
  return Code(text);
}

// RIFF chunks and lists over the little-endian byte writer.
class Bytes : public ByteWriter {
 public:
  // The leading :: is needed, as a plain Code would call this method again.
  void Code(const char (&text)[5]) { Put<uint32_t>(::Code(text)); }
  // Opens a LIST or chunk; Close patches its size.
  size_t Open(const char (&id)[5]) {
    Code(id);
    Put<uint32_t>(0);
    // The position just after the size field, where the contents begin. Since each caller keeps
    // its own, lists can nest.
    return size();
  }
  // The size leaves out the 8-byte header. No pad byte is added, so the contents must come to an
  // even length.
  void Close(size_t start) { PutAt<uint32_t>(start - 4, static_cast<uint32_t>(size() - start)); }
};

// A stream's start: startMs in its units of scale / rate seconds, rounded.
uint32_t StartUnits(uint32_t startMs, uint32_t scale, uint32_t rate) {
  // Adding half the divisor rounds to nearest. 300 ms at 10 frames a second gives 3500 / 1000 = 3,
  // and in blocks of 104 bytes at 5200 bytes a second 1612000 / 104000 = 15.
  return static_cast<uint32_t>((uint64_t{startMs} * rate + 500ull * scale) / (1000ull * scale));
}

void StreamHeader(Bytes& b, const char (&type)[5], uint32_t handler, uint32_t scale, uint32_t rate,
                  uint32_t start, uint32_t sampleSize, size_t& lengthAt, uint16_t width = 0,
                  uint16_t height = 0) {
  const size_t at = b.Open("strh");
  b.Code(type);
  b.Put<uint32_t>(handler);
  b.Put<uint32_t>(0);  // flags
  b.Put<uint16_t>(0);  // priority
  b.Put<uint16_t>(0);  // language
  b.Put<uint32_t>(0);  // initial frames
  b.Put<uint32_t>(scale);
  b.Put<uint32_t>(rate);
  b.Put<uint32_t>(start);
  // The buffer starts at the file's first byte, so this position is also the file offset that
  // Close patches.
  lengthAt = b.size();
  b.Put<uint32_t>(0);  // length, patched
  b.Put<uint32_t>(0);  // suggested buffer
  b.Put<uint32_t>(0xFFFFFFFFu);
  b.Put<uint32_t>(sampleSize);
  b.Put<int16_t>(0);
  b.Put<int16_t>(0);
  b.Put<int16_t>(static_cast<int16_t>(width));
  b.Put<int16_t>(static_cast<int16_t>(height));
  b.Close(at);
}

}  // namespace

CAviWriter::~CAviWriter() {
  // Only closes the stream: the index and the final sizes are written by Close alone.
  if (file_) std::fclose(file_);
}

bool CAviWriter::Open(const std::string& path) {
  // A second Open would lose the stream that is already open.
  if (file_) return false;
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

bool CAviWriter::SetVideo(uint32_t width, uint32_t height, const AviVideoExtra& extra) {
  // The stream header stores both as signed 16-bit numbers, hence the limit of 0x7FFF.
  if (headerWritten_ || width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF)
    return false;
  width_ = width;
  height_ = height;
  video_ = extra;
  // BuildHeader divides by the frame rate, so zero is replaced here.
  if (video_.framesPerSecond == 0) video_.framesPerSecond = 25;
  hasVideo_ = true;
  return true;
}

bool CAviWriter::SetAudio(uint32_t formatTag, uint32_t channels, uint32_t samplesPerSecond,
                          uint32_t averageBytesPerSecond, uint32_t blockAlign) {
  // StartUnits and Close divide by the block size, and the byte rate is the audio stream's time
  // base, so neither may be zero.
  if (headerWritten_ || channels == 0 || averageBytesPerSecond == 0 || blockAlign == 0)
    return false;
  audioTag_ = formatTag;
  audioChannels_ = channels;
  audioRate_ = samplesPerSecond;
  audioBytesPerSecond_ = averageBytesPerSecond;
  audioBlock_ = blockAlign;
  hasAudio_ = true;
  return true;
}

bool CAviWriter::SetStart(uint32_t startMs) {
  // The start goes into the stream headers, which Close does not revisit for it.
  if (headerWritten_) return false;
  startMs_ = startMs;
  return true;
}

std::vector<uint8_t> CAviWriter::BuildHeader() {
  Bytes b;
  b.Code("RIFF");
  b.Put<uint32_t>(0);  // patched at the end
  b.Code("AVI ");
  const size_t hdrl = b.Open("LIST");
  b.Code("hdrl");
  const size_t avih = b.Open("avih");
  // Microseconds per frame: 100000 at 10 frames a second.
  b.Put<uint32_t>(1000000 / video_.framesPerSecond);
  b.Put<uint32_t>(0);
  b.Put<uint32_t>(0);
  b.Put<uint32_t>(index_ ? kHasIndex : 0);
  totalFramesAt_ = b.size();
  b.Put<uint32_t>(0);
  b.Put<uint32_t>(0);
  b.Put<uint32_t>(1 + (hasAudio_ ? 1 : 0) + (hasInfo_ ? 1 : 0));
  bufferAt_ = b.size();
  b.Put<uint32_t>(0);
  b.Put<uint32_t>(width_);
  b.Put<uint32_t>(height_);
  for (int i = 0; i < 4; ++i) b.Put<uint32_t>(0);
  b.Close(avih);

  size_t list = b.Open("LIST");
  b.Code("strl");
  StreamHeader(b, "vids", video_.fourcc, 1, video_.framesPerSecond,
               StartUnits(startMs_, 1, video_.framesPerSecond), 0, videoLengthAt_,
               static_cast<uint16_t>(width_), static_cast<uint16_t>(height_));
  size_t strf = b.Open("strf");
  // The bitmap header's own size: the fields from here to the four zeros add up to 40 bytes.
  b.Put<uint32_t>(40);
  b.Put<int32_t>(static_cast<int32_t>(width_));
  b.Put<int32_t>(static_cast<int32_t>(height_));
  b.Put<uint16_t>(1);
  b.Put<uint16_t>(24);
  b.Put<uint32_t>(video_.fourcc);
  // Three bytes a pixel. At the largest size SetVideo allows this is 3221028867, which still fits
  // 32 bits.
  b.Put<uint32_t>(width_ * height_ * 3);
  for (int i = 0; i < 4; ++i) b.Put<uint32_t>(0);
  b.Close(strf);
  b.Close(list);

  if (hasAudio_) {
    list = b.Open("LIST");
    b.Code("strl");
    // One unit is one block: 5200 bytes a second in blocks of 104 make 50 units a second.
    StreamHeader(b, "auds", 0, audioBlock_, audioBytesPerSecond_,
                 StartUnits(startMs_, audioBlock_, audioBytesPerSecond_), audioBlock_,
                 audioLengthAt_);
    strf = b.Open("strf");
    b.Put<uint16_t>(static_cast<uint16_t>(audioTag_));
    b.Put<uint16_t>(static_cast<uint16_t>(audioChannels_));
    b.Put<uint32_t>(audioRate_);
    b.Put<uint32_t>(audioBytesPerSecond_);
    b.Put<uint16_t>(static_cast<uint16_t>(audioBlock_));
    b.Put<uint16_t>(0);
    b.Put<uint16_t>(0);
    b.Put<uint16_t>(0);  // pad to an even size
    b.Close(strf);
    b.Close(list);
  }
  if (hasInfo_) {
    list = b.Open("LIST");
    b.Code("strl");
    StreamHeader(b, "dats", 0, 1, video_.framesPerSecond,
                 StartUnits(startMs_, 1, video_.framesPerSecond), 0, infoLengthAt_);
    b.Close(list);
  }
  b.Close(hdrl);
  // The size field follows the 4-byte list id. This list is left open, as its chunks go straight
  // to the file and Close fills in the size.
  moviSizeAt_ = b.size() + 4;
  b.Open("LIST");
  moviStart_ = b.size();
  b.Code("movi");
  return std::move(b.bytes());
}

bool CAviWriter::Write(std::span<const uint8_t> bytes) {
  if (!file_ || failed_) return false;
  failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  return !failed_;
}

bool CAviWriter::WriteHeader(bool infoStream) {
  if (!file_ || headerWritten_ || !hasVideo_) return false;
  hasInfo_ = infoStream;
  // These numbers must follow the order of the stream lists in BuildHeader: video 0, then audio,
  // then info, which moves up to 1 without audio.
  audioStream_ = hasAudio_ ? 1 : -1;
  infoStream_ = hasInfo_ ? (hasAudio_ ? 2 : 1) : -1;
  // Set before the write, so a header that failed is not tried a second time.
  headerWritten_ = true;
  return Write(BuildHeader());
}

bool CAviWriter::WriteFrame(std::span<const uint8_t> data, int kind, bool key) {
  if (!headerWritten_) return false;
  uint32_t id;
  switch (kind) {
    case kAviWriteVideo:
      id = ChunkId(0, "dc");
      break;
    case kAviWriteOtherVideo:
      id = ChunkId(0, "db");
      // Key by its kind, whatever the caller passed, as IsKey in the reader also takes it.
      key = true;
      break;
    case kAviWriteAudio:
      if (audioStream_ < 0) return false;
      id = ChunkId(audioStream_, "wb");
      key = true;
      break;
    case kAviWriteInfo:
      if (infoStream_ < 0) return false;
      id = ChunkId(infoStream_, "tx");
      key = true;
      break;
    default:
      return false;
  }
  const uint64_t at = static_cast<uint64_t>(ftello(file_));
  const uint64_t padded = data.size() + (data.size() & 1);
  // Checked before anything is written, so a refused frame leaves the file as it was and it can
  // still be closed normally.
  if (at + 8 + padded > kMaxRiffSize) return false;
  // Offsets count from the "movi" code, so the first chunk gets 4. The entry may precede a failed
  // write, since Close then writes no index.
  entries_.push_back(IndexEntry{id, key ? kKeyFrame : 0, static_cast<uint32_t>(at - moviStart_),
                                static_cast<uint32_t>(data.size())});
  const uint32_t head[2] = {id, static_cast<uint32_t>(data.size())};
  static const uint8_t pad = 0;
  if (!Write(std::span(reinterpret_cast<const uint8_t*>(head), 8)) || !Write(data) ||
      ((data.size() & 1) && !Write(std::span(&pad, 1)))) {
    return false;
  }
  largest_ = std::max(largest_, static_cast<uint32_t>(data.size()));
  if (kind == kAviWriteVideo || kind == kAviWriteOtherVideo) ++videoFrames_;
  // Kept in bytes and turned into blocks only in Close, so blocks split over several frames still
  // add up.
  if (kind == kAviWriteAudio) audioBytes_ += static_cast<uint32_t>(data.size());
  if (kind == kAviWriteInfo) ++infoFrames_;
  return true;
}

bool CAviWriter::Close() {
  if (!file_) return true;
  bool ok = !failed_;
  if (headerWritten_ && ok) {
    // Taken before the index is written, because idx1 lies outside the movi list.
    const uint64_t moviEnd = static_cast<uint64_t>(ftello(file_));
    if (index_) {
      Bytes idx;
      idx.Code("idx1");
      idx.Put<uint32_t>(static_cast<uint32_t>(entries_.size() * sizeof(IndexEntry)));
      for (const IndexEntry& e : entries_) {
        idx.Put(e.id);
        idx.Put(e.flags);
        idx.Put(e.offset);
        idx.Put(e.size);
      }
      ok = Write(idx.bytes());
    }
    // Has to be read before the first patch, which moves the file position.
    const uint64_t end = static_cast<uint64_t>(ftello(file_));
    const auto patch = [&](size_t at, uint32_t value) {
      return fseeko(file_, static_cast<off_t>(at), SEEK_SET) == 0 &&
             Write(std::span(reinterpret_cast<const uint8_t*>(&value), 4));
    };
    // The RIFF size leaves out its own 8-byte header, while the movi size counts from the "movi"
    // code.
    ok = ok && patch(4, static_cast<uint32_t>(end - 8)) &&
         patch(moviSizeAt_, static_cast<uint32_t>(moviEnd - moviStart_)) &&
         patch(totalFramesAt_, videoFrames_) && patch(bufferAt_, largest_) &&
         patch(videoLengthAt_, videoFrames_);
    if (ok && hasAudio_) ok = patch(audioLengthAt_, audioBytes_ / audioBlock_);
    if (ok && hasInfo_) ok = patch(infoLengthAt_, infoFrames_);
  }
  // Closed even after a failure. The result counts because buffered bytes may reach the disk only
  // now.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}
