/*
 * Reads a recording frame by frame through one file descriptor and finds key frames by channel and
 * time. Open must succeed first: it checks the file header, sets framesEnd_, the limit no frame
 * may cross, and tries to load the key-frame index. ReadFrame and SeekFirstKeyFrame share
 * position_, the offset of the next frame, and move it only on success. Frame headers pass the
 * same checks in ReadFrameHeader whether reached by reading, through the index or by scanning.
 */
#include "platform/krel/krel_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/core/regular_file.h"
#include "platform/krel/krel_lib.h"

namespace krel {

namespace {

// The whole range or nothing; a short read counts as a failure.
bool ReadAt(int fd, uint64_t offset, void* buffer, size_t length) {
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (length > 0) {
    // pread may deliver fewer bytes than asked, so the loop goes on from where it stopped; 0 means
    // the file ended early.
    const ssize_t got = pread(fd, out, length, static_cast<off_t>(offset));
    if (got <= 0) return false;
    out += got;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<size_t>(got);
  }
  return true;
}

bool FitsIn(uint64_t offset, uint64_t length, uint64_t end) {
  // Subtracting instead of adding offset and length keeps huge values from a damaged file from
  // wrapping around. With end 100, offset 90 and length 24, only 10 bytes are left and the answer
  // is false.
  return offset <= end && end - offset >= length;
}

}  // namespace

CKrelReader::~CKrelReader() {
  if (fd_ >= 0) close(fd_);
}

bool CKrelReader::Open(const std::string& path) {
  fd_ = platform::OpenRegularFile(path);
  struct stat info {};
  // On this and the later failures fd_ stays open until the destructor closes it.
  if (fd_ < 0 || fstat(fd_, &info) != 0) return false;
  fileSize_ = static_cast<uint64_t>(info.st_size);
  if (!ReadAt(fd_, 0, &header_, sizeof(header_))) return false;
  if (std::memcmp(header_.magic, kFileMagic, 4) != 0 || header_.version != kVersion ||
      header_.headerSize != sizeof(FileHeader)) {
    return false;
  }
  // A file the recorder did not finish has no index; its frames run to the end.
  const uint64_t index = header_.indexOffset;
  framesEnd_ = (index >= kFramesStart && index <= fileSize_) ? index : fileSize_;
  LoadIndex();
  return true;
}

bool CKrelReader::HasChannel(int channel) const {
  // The range test comes first because shifting by a negative count is undefined. A mask of 0x05
  // gives channels 0 and 2.
  return channel >= 0 && channel < kMaxChannels && (header_.channelMask >> channel) & 1;
}

// Any fault leaves the file without index: seeks then scan the frames.
void CKrelReader::LoadIndex() {
  IndexHeader head{};
  // framesEnd_ differs from indexOffset when Open rejected the offset and fell back to the file
  // size. The entry count is checked against the file size before memory is allocated for it.
  if (framesEnd_ != header_.indexOffset || !ReadAt(fd_, framesEnd_, &head, sizeof(head)) ||
      std::memcmp(head.magic, kIndexMagic, 4) != 0 ||
      !FitsIn(framesEnd_ + sizeof(head), uint64_t{head.count} * sizeof(IndexEntry), fileSize_)) {
    return;
  }
  std::vector<IndexEntry> entries(head.count);
  if (!ReadAt(fd_, framesEnd_ + sizeof(head), entries.data(), entries.size() * sizeof(IndexEntry)))
    return;
  for (const IndexEntry& e : entries) {
    if (e.channel >= kMaxChannels || e.offset < kFramesStart ||
        !FitsIn(e.offset, sizeof(FrameHeader), framesEnd_)) {
      // One bad entry discards the entries of all channels, so a partly loaded index is never
      // searched.
      for (auto& keys : keyFrames_) keys.clear();
      return;
    }
    keyFrames_[e.channel].emplace_back(e.timeStamp, e.offset);
  }
  hasIndex_ = true;
}

bool CKrelReader::ReadFrameHeader(uint64_t offset, FrameHeader& header) const {
  if (!FitsIn(offset, sizeof(header), framesEnd_) || !ReadAt(fd_, offset, &header, sizeof(header)))
    return false;
  // The key flag and the kind must agree: a key flag on audio, or a key video frame without it,
  // makes the header invalid.
  const bool key = (header.flags & kFrameKey) != 0;
  return std::memcmp(header.sync, kFrameSync, 4) == 0 && header.channel < kMaxChannels &&
         header.kind <= kKindInfo && key == (header.kind == kKindKeyVideo) &&
         FitsIn(offset + sizeof(header), header.length, framesEnd_);
}

int CKrelReader::ReadFrame(uint8_t* buffer, uint32_t capacity, FrameInfo& frame) {
  FrameHeader header;
  if (!ReadFrameHeader(position_, header)) return KREL_END;
  // The frame's details are filled in before the capacity test, so a caller whose buffer is too
  // small still gets them.
  frame = FrameInfo{header.channel, header.kind, header.timeStamp, header.length, position_};
  if (header.length > capacity) return KREL_TOO_LONG;
  if (!ReadAt(fd_, position_ + sizeof(header), buffer, header.length)) return KREL_END;
  // A 1000-byte payload at offset 2048 puts the next frame at 2048 + 24 + 1000 = 3072.
  position_ += sizeof(header) + header.length;
  return KREL_OK;
}

bool CKrelReader::SeekFirstKeyFrame(int channel, uint64_t timeStamp) {
  if (channel < 0 || channel >= kMaxChannels) return false;
  uint64_t offset = 0;
  if (!FindInIndex(channel, timeStamp, &offset) && !ScanForKeyFrame(channel, timeStamp, &offset))
    return false;
  position_ = offset;
  return true;
}

// The entry is trusted only when the frame it names is the key frame it
// claims to be.
bool CKrelReader::FindInIndex(int channel, uint64_t timeStamp, uint64_t* offset) const {
  const std::vector<KeyFrame>& keys = keyFrames_[channel];
  if (!hasIndex_ || keys.empty()) return false;
  // Finds the first key frame later than timeStamp and steps back one; this needs the channel's
  // entries in rising time order. With keys at 10, 20 and 30, time 25 gives 20, and time 5 gives
  // the first, 10.
  auto after = std::upper_bound(keys.begin(), keys.end(), timeStamp,
                                [](uint64_t t, const KeyFrame& k) { return t < k.first; });
  const KeyFrame& found = after == keys.begin() ? keys.front() : *(after - 1);
  FrameHeader header;
  if (!ReadFrameHeader(found.second, header) || header.channel != channel ||
      header.kind != kKindKeyVideo || header.timeStamp != found.first) {
    return false;
  }
  *offset = found.second;
  return true;
}

bool CKrelReader::ScanForKeyFrame(int channel, uint64_t timeStamp, uint64_t* offset) const {
  bool found = false;
  FrameHeader header;
  for (uint64_t at = kFramesStart; ReadFrameHeader(at, header);
       at += sizeof(header) + header.length) {
    if (header.channel != channel || header.kind != kKindKeyVideo) continue;
    // The channel's first key frame is taken whatever its time; later ones replace it until one
    // lies past timeStamp. The scan also stops at the first invalid header, keeping what it found
    // so far.
    if (found && header.timeStamp > timeStamp) break;
    *offset = at;
    found = true;
    if (header.timeStamp > timeStamp) break;
  }
  return found;
}

}  // namespace krel
