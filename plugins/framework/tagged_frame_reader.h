// Buffered reading of the recorders' tagged frame streams: a 32-bit tag,
// header fields with the payload length, the payload; frames one after the
// other inside a frame area of the file. The formats differ only in their
// tags and header sizes (CTagLayout); the scanning, resynchronisation on
// garbage and the key-frame searches are shared here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plugins/framework/frame_buffer.h"

enum class TaggedKind { kKeyVideo, kVideo, kAudio, kInfo };

struct TaggedHead {
  TaggedKind kind;
  uint32_t headerLength;
  uint64_t payloadLength;  // 64-bit so that header + payload never wraps
};

// A format's tags.
class CTagLayout {
 public:
  virtual ~CTagLayout() = default;
  // Bytes from a frame's start that ForwardTag reads.
  virtual size_t ScanBytes() const = 0;
  // The frame at p when its tag passes the forward test (p holds ScanBytes()).
  virtual std::optional<TaggedHead> ForwardTag(const uint8_t* p) const = 0;
  // The video kind of the tag at p by the looser backward test, if any.
  virtual std::optional<TaggedKind> BackwardVideoTag(const uint8_t* p) const = 0;
  // Length of a video header; its time stamp is the u64 at +16.
  virtual size_t VideoHeaderLength() const = 0;
};

// One frame inside the reader's buffer, valid until the next call that reads.
struct TaggedFrame {
  TaggedKind kind;
  uint64_t fileOffset;  // of the header
  const uint8_t* header;
  uint32_t headerLength;
  const uint8_t* payload;
  uint32_t payloadLength;
};

// How far apart two time stamps are.
inline uint64_t TimeDistance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

class CTaggedFrameReader {
 public:
  explicit CTaggedFrameReader(const CTagLayout& layout);
  ~CTaggedFrameReader();
  CTaggedFrameReader(const CTaggedFrameReader&) = delete;
  CTaggedFrameReader& operator=(const CTaggedFrameReader&) = delete;

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t FileSize() const { return fileSize_; }
  // Frames lie in [start, end); end is clamped to the file size.
  void SetFrameArea(uint64_t start, uint64_t end);
  uint64_t FramesStart() const { return framesStart_; }
  uint64_t FramesEnd() const { return framesEnd_; }

  // Reads exactly length bytes at offset; false on a short read.
  bool ReadAt(uint64_t offset, void* out, size_t length) const;

  // Sequential reading from offset on; the buffer is emptied.
  void Rewind(uint64_t offset);
  // The next frame, passing over bytes that hold no valid frame. False at the
  // end of the frame area, on a read error, or at a frame longer than
  // kMaxFrameBytes (which stays the next frame, so the reading ends there).
  bool Next(TaggedFrame& frame);
  // Reads the whole frame at offset into the buffer (the next Next starts
  // there again). False when no valid frame starts at offset.
  bool ReadFrameAt(uint64_t offset, TaggedFrame& frame);

  // Header offset of the next key frame at or after from, walking the frames
  // by their lengths and resynchronising over garbage.
  std::optional<uint64_t> FindKeyForward(uint64_t from) const;
  // Header offset of the last key frame (or, with anyVideo, video frame) whose
  // header ends at or before limit.
  std::optional<uint64_t> FindVideoBackward(uint64_t limit, bool anyVideo) const;

 private:
  // A head that passes the forward test and fits the frame area; one longer
  // than any standard-definition frame must also be followed by a frame.
  std::optional<TaggedHead> FrameAt(const uint8_t* p, uint64_t fileOffset) const;
  // True when a frame's tag starts at offset, or the frame area ends there.
  bool FrameFollowsAt(uint64_t offset) const;
  TaggedFrame FrameOf(const TaggedHead& head, size_t at);
  // Makes the buffer, which starts with a frame of total bytes, hold it all.
  bool Hold(uint64_t total);
  void Compact(size_t from);
  size_t Refill();

  const CTagLayout& layout_;
  int fd_ = -1;
  uint64_t fileSize_ = 0;
  uint64_t framesStart_ = 0;
  uint64_t framesEnd_ = 0;
  CFrameBuffer buffer_;
  uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  size_t held_ = 0;
  size_t consumed_ = 0;
};
