/*
 * Finds and reads tagged frames in a file through a sliding window: buffer_ holds held_ bytes
 * starting at file offset bufferOffset_, and the first consumed_ of them are done with. Open must
 * succeed first and makes the whole file the frame area, which SetFrameArea can narrow. Next and
 * ReadFrameAt move the window and return frames that point into it. The two Find methods read into
 * memory of their own and leave the window where it is.
 */
#include "plugins/framework/tagged_frame_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/regular_file.h"

namespace {

constexpr size_t kForwardPiece = 32768;
constexpr size_t kBackwardKeyPiece = 32768;
constexpr size_t kBackwardVideoPiece = 4096;

}  // namespace

CTaggedFrameReader::CTaggedFrameReader(const CTagLayout& layout) : layout_(layout) {}

CTaggedFrameReader::~CTaggedFrameReader() { Close(); }

bool CTaggedFrameReader::Open(const std::string& path) {
  Close();
  fd_ = platform::OpenRegularFile(path);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Close();
    return false;
  }
  fileSize_ = static_cast<uint64_t>(st.st_size);
  buffer_.SetRecording(path);
  // SetFrameArea clamps to fileSize_, so the size has to be stored before this call.
  SetFrameArea(0, fileSize_);
  return true;
}

void CTaggedFrameReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_ = consumed_ = 0;
}

void CTaggedFrameReader::SetFrameArea(uint64_t start, uint64_t end) {
  // The end is clamped first and the start against it, which keeps start <= end <= file size; a
  // start past the end gives an empty area.
  framesEnd_ = std::min(end, fileSize_);
  framesStart_ = std::min(start, framesEnd_);
  Rewind(framesStart_);
}

bool CTaggedFrameReader::ReadAt(uint64_t offset, void* out, size_t length) const {
  size_t done = 0;
  while (done < length) {
    // pread may return fewer bytes than asked, hence the loop; end of file before length bytes
    // counts as failure. It does not move the descriptor's position, so searches do not disturb
    // sequential reading.
    const ssize_t got = ::pread(fd_, static_cast<uint8_t*>(out) + done, length - done,
                                static_cast<off_t>(offset + done));
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

void CTaggedFrameReader::Rewind(uint64_t offset) {
  bufferOffset_ = offset;
  held_ = consumed_ = 0;
}

std::optional<TaggedHead> CTaggedFrameReader::FrameAt(const uint8_t* p, uint64_t fileOffset) const {
  std::optional<TaggedHead> head = layout_.ForwardTag(p);
  if (!head) return std::nullopt;
  // A frame that runs past the frame area is a chance match in other data. A
  // length beyond any standard-definition frame is believed only when the
  // next frame's tag (or the end of the area) follows: lengths up to
  // kMaxFrameBytes alone would let many chance matches through, and each
  // would swallow the real frames behind it.
  const uint64_t total = head->headerLength + head->payloadLength;
  // Comparing with the space that remains avoids a sum that could overflow, and the first test
  // keeps that subtraction from wrapping.
  if (fileOffset > framesEnd_ || total > framesEnd_ - fileOffset) return std::nullopt;
  if (total > kInitialFrameBufferBytes && !FrameFollowsAt(fileOffset + total)) return std::nullopt;
  return head;
}

bool CTaggedFrameReader::FrameFollowsAt(uint64_t offset) const {
  if (offset == framesEnd_) return true;
  std::vector<uint8_t> tag(layout_.ScanBytes());
  return framesEnd_ - offset >= tag.size() && ReadAt(offset, tag.data(), tag.size()) &&
         layout_.ForwardTag(tag.data()).has_value();
}

TaggedFrame CTaggedFrameReader::FrameOf(const TaggedHead& head, size_t at) {
  // The pointers lead into buffer_ and hold only until the window is next moved, refilled or
  // grown, so a caller must use or copy the frame before reading another.
  return TaggedFrame{head.kind,
                     bufferOffset_ + at,
                     buffer_.data() + at,
                     head.headerLength,
                     buffer_.data() + at + head.headerLength,
                     static_cast<uint32_t>(head.payloadLength)};
}

bool CTaggedFrameReader::Hold(uint64_t total) {
  // The frame must start at index 0 of the buffer, because held_ is compared with its whole
  // length; callers compact or rewind first.
  if (!buffer_.MakeRoom(total)) return false;
  while (held_ < total) {
    if (Refill() == 0) return false;  // the file changed or failed under us
  }
  return true;
}

void CTaggedFrameReader::Compact(size_t from) {
  // The ranges can overlap, hence memmove. With bufferOffset_ 1000, held_ 500 and from 400, the
  // window afterwards starts at 1400 and holds 100 bytes.
  std::memmove(buffer_.data(), buffer_.data() + from, held_ - from);
  bufferOffset_ += from;
  held_ -= from;
  consumed_ = 0;
}

size_t CTaggedFrameReader::Refill() {
  const uint64_t position = bufferOffset_ + held_;
  if (fd_ < 0 || position >= framesEnd_) return 0;
  // Reads stop at the end of the frame area, not of the file. A full buffer makes this 0 and the
  // refill returns 0, so room has to be made beforehand.
  const size_t wanted =
      static_cast<size_t>(std::min<uint64_t>(buffer_.size() - held_, framesEnd_ - position));
  const ssize_t got = ::pread(fd_, buffer_.data() + held_, wanted, static_cast<off_t>(position));
  if (got <= 0) return 0;
  held_ += static_cast<size_t>(got);
  return static_cast<size_t>(got);
}

bool CTaggedFrameReader::Next(TaggedFrame& frame) {
  const size_t scan = layout_.ScanBytes();
  for (;;) {
    if (held_ - consumed_ < scan) {
      Compact(consumed_);
      Refill();
      if (held_ < scan) return false;
    }
    size_t p = consumed_;
    for (; p + scan <= held_; ++p) {
      const std::optional<TaggedHead> head = FrameAt(buffer_.data() + p, bufferOffset_ + p);
      if (!head) continue;
      const uint64_t total = head->headerLength + head->payloadLength;
      // The frame is only partly in the window. With 32768 bytes held, p at 30000 and a total of
      // 5000, 2768 bytes are there; they move to the front, p follows to 0, and Hold reads the
      // rest.
      if (held_ - p < total) {
        Compact(p);
        p = 0;
        if (!Hold(total)) return false;
      }
      frame = FrameOf(*head, p);
      // The next call goes on right behind this frame. Its bytes stay in place until then, which
      // keeps the returned pointers usable.
      consumed_ = p + static_cast<size_t>(total);
      return true;
    }
    // No frame starts in what was searched; the last scan - 1 bytes were not
    // searched yet and stay.
    Compact(p);
    if (Refill() == 0) return false;
  }
}

bool CTaggedFrameReader::ReadFrameAt(uint64_t offset, TaggedFrame& frame) {
  // There is no search here: a frame must start exactly at offset. Rewind leaves consumed_ at 0,
  // so a following Next begins at this same offset.
  Rewind(offset);
  Refill();
  if (held_ < layout_.ScanBytes()) return false;
  const std::optional<TaggedHead> head = FrameAt(buffer_.data(), offset);
  if (!head || !Hold(head->headerLength + head->payloadLength)) return false;
  frame = FrameOf(*head, 0);
  return true;
}

std::optional<uint64_t> CTaggedFrameReader::FindKeyForward(uint64_t from) const {
  const size_t scan = layout_.ScanBytes();
  std::vector<uint8_t> piece(kForwardPiece);
  uint64_t position = std::max(from, framesStart_);
  while (position < framesEnd_) {
    const size_t length =
        static_cast<size_t>(std::min<uint64_t>(kForwardPiece, framesEnd_ - position));
    if (length < scan || !ReadAt(position, piece.data(), length)) return std::nullopt;
    size_t p = 0;
    bool jumped = false;
    while (p + scan <= length) {
      const std::optional<TaggedHead> head = FrameAt(piece.data() + p, position + p);
      if (!head) {
        ++p;
        continue;
      }
      if (head->kind == TaggedKind::kKeyVideo) return position + p;
      // Skipping whole frames keeps payload bytes from being taken for tags. A frame of 40000
      // bytes at p = 100 gives next = 40100, beyond the 32768-byte piece, so the next piece starts
      // there and the payload between is never read.
      const uint64_t next = p + head->headerLength + head->payloadLength;
      if (next + scan > length) {
        position += next;
        jumped = true;
        break;
      }
      p = static_cast<size_t>(next);
    }
    if (!jumped) {
      // A piece shorter than the full size reached the end of the area, so nothing is left to
      // search.
      if (length < kForwardPiece) return std::nullopt;
      position += p;  // keep the bytes not searched yet
    }
  }
  return std::nullopt;
}

std::optional<uint64_t> CTaggedFrameReader::FindVideoBackward(uint64_t limit, bool anyVideo) const {
  const size_t header = layout_.VideoHeaderLength();
  // The nearest video frame is never farther away than the nearest key frame, so that search gets
  // by with smaller reads.
  const size_t pieceBytes = anyVideo ? kBackwardVideoPiece : kBackwardKeyPiece;
  limit = std::min(limit, framesEnd_);
  if (limit < framesStart_ + header) return std::nullopt;
  std::vector<uint8_t> piece(pieceBytes + header);
  // Candidate header starts, highest first, a piece at a time; each piece
  // reads the header bytes that reach into the piece after it.
  uint64_t high = limit - header;
  for (;;) {
    // Each piece covers up to pieceBytes candidates. With framesStart_ 0, high 10000 and 4096-byte
    // pieces, low is 5905 and the next round starts at 5904, so no candidate is missed or tested
    // twice.
    const uint64_t low = high - std::min<uint64_t>(high - framesStart_, pieceBytes - 1);
    const size_t length = static_cast<size_t>(high - low) + header;
    if (!ReadAt(low, piece.data(), length)) return std::nullopt;
    // Testing before the decrement visits high down to low inclusive and ends without wrapping
    // even when low is 0.
    for (uint64_t h = high + 1; h-- > low;) {
      const std::optional<TaggedKind> kind = layout_.BackwardVideoTag(piece.data() + (h - low));
      if (kind && (anyVideo || *kind == TaggedKind::kKeyVideo)) return h;
    }
    // This must come before the step below, which would wrap at offset 0 or leave the frame area.
    if (low == framesStart_) return std::nullopt;
    high = low - 1;
  }
}
