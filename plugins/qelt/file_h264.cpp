#include "plugins/qelt/file_h264.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "plugins/framework/le_bytes.h"
#include "plugins/framework/rec_search.h"
#include "plugins/qelt/grec_tag_layout.h"

namespace {

constexpr uint32_t kHeaderMagic = 0x12345678;
constexpr uint32_t kIndexMagic = 0x08070620;
constexpr size_t kIndexEntrySize = 64;
constexpr size_t kIndexPieceEntries = 512;  // 32768 bytes a read
constexpr uint64_t kFramesBase = 512;
constexpr uint64_t kNearMicros = 1000000;

const CGrecTagLayout kLayout;

}  // namespace

CFileH264::CFileH264() : reader_(kLayout) { codecVariant_ = 0; }

CFileH264::~CFileH264() { Close(); }

int CFileH264::Open(const char* path, int, const PasswordEntry*, int, int) {
  if (!reader_.Open(path)) return kFenuFail;
  path_ = path;
  if (!reader_.ReadAt(0, header_.data(), header_.size()) ||
      *fenu::ReadLE<uint32_t>(header_, 0) != kHeaderMagic) {
    Close();
    return kFenuFail;
  }
  const uint32_t indexOffset = *fenu::ReadLE<uint32_t>(header_, 68);
  const uint64_t framesStart = kFramesBase + *fenu::ReadLE<uint32_t>(header_, 72);
  // The end of the frames is read once: the index when there is one, else
  // the end of the file.
  reader_.SetFrameArea(framesStart, indexOffset ? indexOffset : reader_.FileSize());
  LoadIndex(indexOffset);

  std::optional<uint64_t> first, last;
  const std::optional<uint64_t> lastVideo = reader_.FindVideoBackward(reader_.FramesEnd(), true);
  const std::optional<uint64_t> lastPicture =
      lastVideo ? VideoTimeStampAt(*lastVideo) : std::nullopt;
  if (!index_.empty()) {
    first = index_.front().timeStamp;
    last = index_.back().timeStamp;
  } else {
    first = VideoTimeStampAt(reader_.FramesStart());
    last = lastPicture;
  }
  if (!first || !last) {
    Close();
    return kFenuFail;
  }
  fileInfo_.firstTimeStamp = *first;
  fileInfo_.lastTimeStamp = *last;
  // Seeks end at the last key frame, the recording at its last picture.
  const uint64_t end = std::max(*last, lastPicture.value_or(0));
  fileInfo_.durationMs = end > *first ? static_cast<uint32_t>((end - *first) / 1000) : 0;
  FillFileInfo(path);
  lastTimeStamp_ = *first;
  currentFrameOffset_ = reader_.FramesStart();
  return kFenuOk;
}

// The index runs to the end of the file, one entry per key frame. Each key
// frame takes at least its header in the frames before the index, so an
// index with more entries than that is damage (a header pointing it near the
// start of a large file, say) and counts as none. It is read in pieces, its
// entries kept only as they are read.
void CFileH264::LoadIndex(uint32_t indexOffset) {
  index_.clear();
  uint32_t head[2];
  if (indexOffset == 0 || !reader_.ReadAt(indexOffset, head, sizeof(head)) ||
      head[0] != kIndexMagic)
    return;
  const uint64_t start = uint64_t{indexOffset} + sizeof(head);
  const uint64_t count = (reader_.FileSize() - start) / kIndexEntrySize;
  const uint64_t frames = reader_.FramesEnd() - reader_.FramesStart();
  if (count > frames / CGrecTagLayout::kVideoHeader) return;
  std::vector<uint8_t> piece(kIndexPieceEntries * kIndexEntrySize);
  for (uint64_t done = 0; done < count;) {
    const size_t entries = static_cast<size_t>(std::min<uint64_t>(count - done, kIndexPieceEntries));
    if (!reader_.ReadAt(start + done * kIndexEntrySize, piece.data(), entries * kIndexEntrySize)) {
      index_.clear();
      return;
    }
    for (size_t i = 0; i < entries; ++i) {
      const std::span<const uint8_t> entry(piece.data() + i * kIndexEntrySize, kIndexEntrySize);
      index_.push_back({*fenu::ReadLE<uint32_t>(entry, 4), *fenu::ReadLE<uint64_t>(entry, 8)});
    }
    done += entries;
  }
}

std::optional<uint64_t> CFileH264::VideoTimeStampAt(uint64_t offset) const {
  uint8_t header[CGrecTagLayout::kVideoHeader];
  if (!reader_.ReadAt(offset, header, sizeof(header)) || !kLayout.BackwardVideoTag(header))
    return std::nullopt;
  return fenu::ReadLE<uint64_t>(header, 16);
}

void CFileH264::FillFileInfo(const char* path) {
  SYSTEMTIME& start = fileInfo_.start;
  start = SYSTEMTIME{static_cast<uint16_t>(2000 + header_[37]),
                     header_[38],
                     0,
                     header_[39],
                     header_[40],
                     header_[41],
                     header_[42],
                     0};
  if (start.wHour > 23 && !GetRecSearch().GetStartTime(path, &start)) start.wHour = 0;
  int fps = 25;
  GetRecSearch().GetFrameRate(path, &fps);
  fileInfo_.framesPerSecond = fps;
  CopyDeviceText(terminalInfo_.text1, header_.data() + 8);
  CopyDeviceText(terminalInfo_.driver, header_.data() + 112);
  CopyDeviceText(terminalInfo_.text2, header_.data() + 132);
  CopyDeviceText(terminalInfo_.text3, header_.data() + 152);
}

int CFileH264::Close() {
  reader_.Close();
  index_.clear();
  return kFenuOk;
}

int CFileH264::SeekBegin() {
  if (!reader_.IsOpen()) return kFenuFail;
  reader_.Rewind(reader_.FramesStart());
  lastTimeStamp_ = fileInfo_.firstTimeStamp;
  currentFrameOffset_ = reader_.FramesStart();
  return kFenuOk;
}

int CFileH264::ReadFrame(FrameRecord* frame, FrameRecord*) {
  backwardMode_ = forwardMode_ = false;
  TaggedFrame tf;
  if (!reader_.IsOpen() || !reader_.Next(tf)) return kFenuFail;
  const std::span<const uint8_t> header(tf.header, tf.headerLength);
  const std::span<const uint8_t> payload(tf.payload, tf.payloadLength);
  if (tf.kind == TaggedKind::kInfo) {
    if (fenu::ReadLE<uint16_t>(payload, 2) == 4) {
      DecodeOffsetInfoFrame(payload, info_);
    } else {
      DecodeFlagInfoFrame(payload, true, info_);
    }
    frame->timeStamp = lastTimeStamp_;
    frame->data = info_.data();
    frame->length = static_cast<uint32_t>(info_.size());
    frame->type = kFrameInfo;
    return kFenuOk;
  }
  const bool audio = tf.kind == TaggedKind::kAudio;
  lastTimeStamp_ = *fenu::ReadLE<uint64_t>(header, audio ? 8 : 16);
  currentFrameOffset_ = tf.fileOffset;
  frame->timeStamp = lastTimeStamp_;
  frame->data = tf.payload;
  frame->length = tf.payloadLength;
  frame->type = audio                              ? kFrameAudio
                : tf.kind == TaggedKind::kKeyVideo ? kFrameKeyVideo
                                                   : kFrameVideo;
  return kFenuOk;
}

int CFileH264::SeekIFrame(uint64_t timeStamp) {
  uint64_t pts;
  return Seek(timeStamp, &pts) ? kFenuOk : kFenuFail;
}

uint64_t CFileH264::SeekIFrameAndGetPts(uint64_t timeStamp) {
  uint64_t pts = timeStamp;
  Seek(timeStamp, &pts);
  return pts;
}

// Entries lo to hi - 1 are candidates; an entry within a second of T is
// taken at once, else the last entry before T.
size_t CFileH264::SearchIndex(size_t lo, size_t hi, uint64_t timeStamp) const {
  size_t mid = lo + (hi - lo) / 2;
  while (mid != lo) {
    if (TimeDistance(index_[mid].timeStamp, timeStamp) < kNearMicros) return mid;
    (index_[mid].timeStamp > timeStamp ? hi : lo) = mid;
    mid = lo + (hi - lo) / 2;
  }
  return lo;
}

bool CFileH264::Seek(uint64_t timeStamp, uint64_t* pts) {
  if (!reader_.IsOpen() || timeStamp < fileInfo_.firstTimeStamp ||
      timeStamp > fileInfo_.lastTimeStamp) {
    return false;
  }
  backwardMode_ = false;
  std::optional<uint64_t> position;
  if (!index_.empty()) {
    const IndexEntry& entry = index_[SearchIndex(0, index_.size() - 1, timeStamp)];
    position = entry.offset;
    lastTimeStamp_ = entry.timeStamp;
    *pts = entry.timeStamp;
  } else {
    position = SeekWithoutIndex(timeStamp, pts);
  }
  if (position) {
    reader_.Rewind(*position);
    currentFrameOffset_ = *position;
  }
  return true;
}

// Estimates the place from the time, takes the key frame there and walks key
// frames until one lies within a second of T or at or before it.
std::optional<uint64_t> CFileH264::SeekWithoutIndex(uint64_t timeStamp, uint64_t* pts) {
  const uint64_t first = fileInfo_.firstTimeStamp;
  const uint64_t span = fileInfo_.lastTimeStamp - first;
  const uint64_t area = reader_.FramesEnd() - reader_.FramesStart();
  const uint64_t estimate =
      reader_.FramesStart() + (span ? static_cast<uint64_t>(static_cast<double>(timeStamp - first) /
                                                            static_cast<double>(span) * area)
                                    : 0);
  std::optional<uint64_t> key = reader_.FindKeyForward(estimate);
  if (!key) key = reader_.FindVideoBackward(estimate, false);
  if (!key) return std::nullopt;

  uint8_t header[CGrecTagLayout::kVideoHeader];
  auto readHeader = [&](uint64_t offset) { return reader_.ReadAt(offset, header, sizeof(header)); };
  if (!readHeader(*key)) return std::nullopt;
  uint64_t k = *fenu::ReadLE<uint64_t>(header, 16);
  *pts = k;
  if (TimeDistance(k, timeStamp) <= kNearMicros) return key;

  if (k < timeStamp) {
    // Forward: behind each key frame, the next one, until one is near T or past it.
    uint64_t offset = *key;
    for (;;) {
      const std::optional<uint64_t> next =
          reader_.FindKeyForward(offset + sizeof(header) + *fenu::ReadLE<uint32_t>(header, 4));
      if (!next || !readHeader(*next)) return offset;  // the last key frame before T
      offset = *next;
      k = *fenu::ReadLE<uint64_t>(header, 16);
      *pts = k;
      if (k >= timeStamp || timeStamp - k <= kNearMicros) return offset;
    }
  }
  // Backward: the key frames' back distances lead to the one before.
  uint64_t offset = *key;
  for (uint32_t back = *fenu::ReadLE<uint32_t>(header, 12);
       back != 0 && offset > back && offset - back >= reader_.FramesStart();
       back = *fenu::ReadLE<uint32_t>(header, 12)) {
    offset -= back;
    if (!readHeader(offset)) return std::nullopt;
    *pts = *fenu::ReadLE<uint64_t>(header, 16);
    if (kLayout.BackwardVideoTag(header) != TaggedKind::kKeyVideo) return offset;
    if (*pts <= timeStamp || *pts - timeStamp <= kNearMicros) return offset;
  }
  return offset;
}

int CFileH264::TakeKeyFrame(uint64_t offset, FrameRecord* frame) {
  TaggedFrame tf;
  if (!reader_.ReadFrameAt(offset, tf) || tf.kind != TaggedKind::kKeyVideo) return kFenuFail;
  const std::span<const uint8_t> header(tf.header, tf.headerLength);
  currentKey_ = KeyFrame{offset, uint64_t{tf.headerLength} + tf.payloadLength,
                         *fenu::ReadLE<uint32_t>(header, 12)};
  frame->timeStamp = *fenu::ReadLE<uint64_t>(header, 16);
  frame->data = tf.payload;
  frame->length = tf.payloadLength;
  frame->type = kFrameKeyVideo;
  return kFenuOk;
}

// The key frame a first step starts from: the index entry of the last time
// stamp read, or the next key frame from the current frame on (and, when
// allowed, the one before it when none follows).
std::optional<uint64_t> CFileH264::FirstStepOffset(bool allowBackward) {
  if (!index_.empty()) {
    indexCursor_ = SearchIndex(0, index_.size(), lastTimeStamp_);
    return index_[indexCursor_].offset;
  }
  std::optional<uint64_t> key = reader_.FindKeyForward(currentFrameOffset_);
  if (!key && allowBackward) key = reader_.FindVideoBackward(currentFrameOffset_, false);
  return key;
}

int CFileH264::BackwardIFrame(FrameRecord* frame, FrameRecord*) {
  if (!reader_.IsOpen() || backwardMode_) return kFenuFail;
  std::optional<uint64_t> offset;
  if (!forwardMode_) {
    offset = FirstStepOffset(false);
  } else if (!index_.empty()) {
    if (indexCursor_ + 1 >= index_.size()) return kFenuFail;
    offset = index_[++indexCursor_].offset;
  } else {
    offset = reader_.FindKeyForward(currentKey_.offset + currentKey_.total);
  }
  if (!offset || TakeKeyFrame(*offset, frame) != kFenuOk) return kFenuFail;
  forwardMode_ = true;
  return kFenuOk;
}

int CFileH264::ForwardIFrame(FrameRecord* frame, FrameRecord*) {
  if (!reader_.IsOpen()) return kFenuFail;
  std::optional<uint64_t> offset;
  if (!backwardMode_) {
    offset = FirstStepOffset(true);
  } else if (!index_.empty()) {
    if (indexCursor_ == 0) return kFenuFail;
    offset = index_[--indexCursor_].offset;
  } else {
    const uint32_t back = currentKey_.backDistance;
    if (back == 0 || currentKey_.offset <= back) return kFenuFail;
    offset = currentKey_.offset - back;
  }
  if (!offset || TakeKeyFrame(*offset, frame) != kFenuOk) return kFenuFail;
  backwardMode_ = true;
  forwardMode_ = false;
  return kFenuOk;
}
