/*
 * Opens a recording, reads its frames in file order and moves between key frames. Open has to
 * succeed first: it checks the device tag, bounds the frame area and takes the first and last time
 * stamps, from which Seek estimates a position. Reading, seeking and stepping share one reader and
 * currentFrameOffset_, and two mode flags carry the direction of key-frame stepping from call to
 * call. Video from ReadFrame and from the steps goes through DeliverVideo, which splits telemetry
 * from picture.
 */
#include "plugins/ulko/file_ulko.h"

#include <strings.h>

#include <cstring>

#include "plugins/framework/le_bytes.h"
#include "plugins/ulko/ulko_tag_layout.h"

namespace {

// Compared over its sizeof, so the closing zero counts: a header tag that goes on after these 12
// characters does not match.
constexpr char kDeviceTag[] = "TVB_CAM_20YY";
constexpr size_t kDeviceTagOffset = 80;
constexpr uint64_t kNearMicros = 1000000;
constexpr int kInputCount = 4;

const CUlkoTagLayout kLayout;


// The fraction of a minute written as the digits after "0.".
double MinuteFraction(uint32_t digits) {
  // Grows by a factor of ten per digit: 1234 gives 10000 and so 0.1234, while 0 leaves the scale
  // at 1 and yields 0.
  double scale = 1;
  for (uint32_t rest = digits; rest != 0; rest /= 10) scale *= 10;
  return digits / scale;
}

}  // namespace

CFileUlko::CFileUlko() : reader_(kLayout) {}

CFileUlko::~CFileUlko() { Close(); }

int CFileUlko::Open(const char* path, int, const PasswordEntry*, int, int) {
  if (!reader_.Open(path)) return kFenuFail;
  path_ = path;
  const char* tag = reinterpret_cast<const char*>(header_.data() + kDeviceTagOffset);
  // The read has to come first in this condition: tag points into header_, which holds this file's
  // bytes only once it is filled.
  if (!reader_.ReadAt(0, header_.data(), header_.size()) ||
      strncasecmp(tag, kDeviceTag, sizeof(kDeviceTag)) != 0) {
    Close();
    return kFenuFail;
  }
  // The end of the frames is read once: the header's end offset, else the
  // end of the file.
  const uint32_t end = *fenu::ReadLE<uint32_t>(header_, 68);
  reader_.SetFrameArea(kFramesStart, end ? end : reader_.FileSize());
  std::optional<uint64_t> first, last;
  if (const std::optional<uint64_t> key = reader_.FindKeyForward(kFramesStart))
    first = VideoTimeStampAt(*key);
  // With true, video frames that are not key frames count too, so the duration reaches the last
  // picture and not just the last key frame.
  if (const std::optional<uint64_t> video = reader_.FindVideoBackward(reader_.FramesEnd(), true)) {
    last = VideoTimeStampAt(*video);
  }
  if (!first || !last) {
    Close();
    return kFenuFail;
  }
  fileInfo_.firstTimeStamp = *first;
  fileInfo_.lastTimeStamp = *last;
  // Microseconds become milliseconds: stamps 1960000 apart give 1960. Equal or reversed stamps
  // give 0 instead of an unsigned wrap.
  fileInfo_.durationMs = *last > *first ? static_cast<uint32_t>((*last - *first) / 1000) : 0;
  FillDescriptions();
  // Audio that comes before any video is stamped with the recording's start.
  lastVideoTimeStamp_ = *first;
  currentFrameOffset_ = kFramesStart;
  return kFenuOk;
}

std::optional<uint64_t> CFileUlko::VideoTimeStampAt(uint64_t offset) const {
  uint8_t header[CUlkoTagLayout::kVideoHeader];
  if (!reader_.ReadAt(offset, header, sizeof(header))) return std::nullopt;
  return fenu::ReadLE<uint64_t>(header, 16);
}

void CFileUlko::FillDescriptions() {
  // A year byte of 13 means 2013. The zero after the month is the day of the week, which is left
  // unset.
  fileInfo_.start = SYSTEMTIME{static_cast<uint16_t>(2000 + header_[37]),
                               header_[38],
                               0,
                               header_[39],
                               header_[40],
                               header_[41],
                               header_[42],
                               0};
  CopyDeviceText(terminalInfo_.text1, header_.data() + 372);
  CopyDeviceText(terminalInfo_.driver, header_.data() + 388);
  CopyDeviceText(terminalInfo_.text3, header_.data() + 512);
  CopyDeviceText(terminalInfo_.text2, header_.data() + 532);
  hasTerminalInfo_ = true;
  ioNames_.count = kInputCount;
  hasIONames_ = true;
}

int CFileUlko::Close() {
  reader_.Close();
  return kFenuOk;
}

int CFileUlko::SeekBegin() {
  if (!reader_.IsOpen()) return kFenuFail;
  reader_.Rewind(kFramesStart);
  lastVideoTimeStamp_ = fileInfo_.firstTimeStamp;
  currentFrameOffset_ = kFramesStart;
  return kFenuOk;
}

void CFileUlko::BuildInfoBlock(std::span<const uint8_t> device, InfoBlockBuffer& out) {
  out.Clear();
  GpsRecord gps{};
  const std::optional<uint32_t> latFraction = fenu::ReadLE<uint32_t>(device, 16);
  const std::optional<uint32_t> lonFraction = fenu::ReadLE<uint32_t>(device, 20);
  const std::optional<uint16_t> heading = fenu::ReadLE<uint16_t>(device, 24);
  // Heading ends at byte 26, behind the other GPS fields, so its presence proves that they and
  // both fractions exist. It is tested first to keep device[8] from being read in a shorter block.
  if (heading && device[8] == 'A') {
    gps.valid = 1;
    gps.speedUnit = static_cast<int8_t>(device[9]);
    gps.speed = *fenu::ReadLE<uint16_t>(device, 10);
    // Degrees plus minutes over 60: bytes 22 and 30 with fraction digits 5 make 22 + 30.5 / 60,
    // about 22.5083.
    gps.latitude = device[12] + (device[13] + MinuteFraction(*latFraction)) / 60;
    gps.longitude = device[14] + (device[15] + MinuteFraction(*lonFraction)) / 60;
    gps.heading = *heading;
  }
  // Appended even when no position was read; the record is then all zero, and valid = 0 tells the
  // receiver so.
  out.Append(kInfoHasGps, gps);
  if (device.size() > 43 && device[43] != 0) {
    SensorRecord sensor{};
    sensor.x = static_cast<int8_t>(device[40]);
    sensor.y = static_cast<int8_t>(device[41]);
    sensor.z = static_cast<int8_t>(device[42]);
    out.Append(kInfoHasSensor, sensor);
  }
  out.SetTotalLength();
}

// The payload holds the info block first and the picture behind it, hence the shift of data by
// infoLength. The info record points into info_, which the next frame with a block overwrites.
// Without a block that record is not written at all.
void CFileUlko::DeliverVideo(const TaggedFrame& tf, FrameRecord* frame, FrameRecord* info) {
  const std::span<const uint8_t> header(tf.header, tf.headerLength);
  const uint16_t infoLength = *fenu::ReadLE<uint16_t>(header, 12);
  frame->timeStamp = *fenu::ReadLE<uint64_t>(header, 16);
  frame->data = tf.payload + infoLength;
  frame->length = *fenu::ReadLE<uint32_t>(header, 8);
  frame->type = tf.kind == TaggedKind::kKeyVideo ? kFrameKeyVideo : kFrameVideo;
  if (infoLength != 0 && info) {
    BuildInfoBlock(std::span<const uint8_t>(tf.payload, infoLength), info_);
    info->timeStamp = frame->timeStamp;
    info->data = info_.data();
    info->length = static_cast<uint32_t>(info_.size());
    info->type = kFrameInfo;
  }
}

int CFileUlko::ReadFrame(FrameRecord* frame, FrameRecord* info) {
  // A plain read ends key-frame stepping, so the next step starts over from currentFrameOffset_.
  backwardMode_ = forwardMode_ = false;
  TaggedFrame tf;
  if (!reader_.IsOpen() || !reader_.Next(tf)) return kFenuFail;
  currentFrameOffset_ = tf.fileOffset;
  if (tf.kind == TaggedKind::kAudio) {
    frame->timeStamp = lastVideoTimeStamp_;
    frame->data = tf.payload;
    frame->length = tf.payloadLength;
    frame->type = kFrameAudio;
    return kFenuOk;
  }
  DeliverVideo(tf, frame, info);
  lastVideoTimeStamp_ = frame->timeStamp;
  return kFenuOk;
}

int CFileUlko::SeekIFrame(uint64_t timeStamp) {
  uint64_t pts;
  return Seek(timeStamp, &pts) ? kFenuOk : kFenuFail;
}

uint64_t CFileUlko::SeekIFrameAndGetPts(uint64_t timeStamp) {
  // Preset because Seek leaves pts alone when the time is out of range or no key frame is found;
  // the caller then gets its own time stamp back.
  uint64_t pts = timeStamp;
  Seek(timeStamp, &pts);
  return pts;
}

bool CFileUlko::Seek(uint64_t timeStamp, uint64_t* pts) {
  if (!reader_.IsOpen() || timeStamp < fileInfo_.firstTimeStamp ||
      timeStamp > fileInfo_.lastTimeStamp) {
    return false;
  }
  backwardMode_ = false;
  const uint64_t first = fileInfo_.firstTimeStamp;
  const uint64_t span = fileInfo_.lastTimeStamp - first;
  const uint64_t area = reader_.FramesEnd() - reader_.FramesStart();
  // Assumes bytes grow evenly with time: 2 s into an 8 s span of 8000000 bytes lands 2000000 bytes
  // in. The ratio is taken in double, so no 64-bit product can overflow, and a zero span stays at
  // the start.
  const uint64_t estimate =
      reader_.FramesStart() + (span ? static_cast<uint64_t>(static_cast<double>(timeStamp - first) /
                                                            static_cast<double>(span) * area)
                                    : 0);
  std::optional<uint64_t> key = reader_.FindKeyForward(estimate);
  if (!key) key = reader_.FindVideoBackward(estimate, false);
  if (!key) return true;
  if (const std::optional<uint64_t> position = Refine(*key, timeStamp, pts)) {
    // The position is a key frame, so the next ReadFrame delivers it and renews the time stamp
    // that following audio takes.
    reader_.Rewind(*position);
    currentFrameOffset_ = *position;
  }
  return true;
}

// From the key frame near the estimate, walks key frames until one lies
// within a second of T or at or before it; returns where to read from.
std::optional<uint64_t> CFileUlko::Refine(uint64_t key, uint64_t timeStamp, uint64_t* pts) {
  uint8_t header[CUlkoTagLayout::kVideoHeader];
  auto readHeader = [&](uint64_t offset) { return reader_.ReadAt(offset, header, sizeof(header)); };
  if (!readHeader(key)) return std::nullopt;
  uint64_t k = *fenu::ReadLE<uint64_t>(header, 16);
  *pts = k;
  if (TimeDistance(k, timeStamp) <= kNearMicros) return key;
  uint64_t offset = key;
  if (k < timeStamp) {
    for (;;) {
      // The search resumes behind the whole frame, or it would find the same key frame again. With
      // keys every second, T at 5.5 s and a start at 3 s, the walk passes 4 s and stops at 5 s.
      const uint64_t total = sizeof(header) + uint64_t{*fenu::ReadLE<uint32_t>(header, 8)} +
                             *fenu::ReadLE<uint16_t>(header, 12);
      const std::optional<uint64_t> next = reader_.FindKeyForward(offset + total);
      if (!next || !readHeader(*next)) return offset;  // the last key frame before T
      offset = *next;
      k = *fenu::ReadLE<uint64_t>(header, 16);
      *pts = k;
      if (k >= timeStamp || timeStamp - k <= kNearMicros) return offset;
    }
  }
  for (;;) {
    // Mirror of the walk above: with T at 2.5 s and a start at 6 s it passes 5 s and 4 s and stops
    // at 3 s, half a second after T.
    const std::optional<uint64_t> previous = reader_.FindVideoBackward(offset, false);
    if (!previous || !readHeader(*previous)) return offset;  // the first key frame
    offset = *previous;
    k = *fenu::ReadLE<uint64_t>(header, 16);
    *pts = k;
    if (k <= timeStamp || k - timeStamp <= kNearMicros) return offset;
  }
}

int CFileUlko::TakeKeyFrame(uint64_t offset, FrameRecord* frame, FrameRecord* info) {
  TaggedFrame tf;
  if (!reader_.ReadFrameAt(offset, tf) || tf.kind != TaggedKind::kKeyVideo) return kFenuFail;
  const std::span<const uint8_t> header(tf.header, tf.headerLength);
  const uint16_t infoLength = *fenu::ReadLE<uint16_t>(header, 12);
  const std::span<const uint8_t> device(tf.payload, infoLength);
  // A block under 36 bytes has no back distance; the 0 stored instead ends ForwardIFrame's walk
  // here.
  currentKey_ = KeyFrame{offset, uint64_t{tf.headerLength} + tf.payloadLength,
                         fenu::ReadLE<uint32_t>(device, 32).value_or(0)};
  DeliverVideo(tf, frame, info);
  return kFenuOk;
}

int CFileUlko::BackwardIFrame(FrameRecord* frame, FrameRecord* info) {
  // Once ForwardIFrame has succeeded, this direction is refused until ReadFrame or an in-range
  // seek clears backwardMode_.
  if (!reader_.IsOpen() || backwardMode_) return kFenuFail;
  const std::optional<uint64_t> offset = reader_.FindKeyForward(
      forwardMode_ ? currentKey_.offset + currentKey_.total : currentFrameOffset_);
  if (!offset || TakeKeyFrame(*offset, frame, info) != kFenuOk) return kFenuFail;
  forwardMode_ = true;
  return kFenuOk;
}

int CFileUlko::ForwardIFrame(FrameRecord* frame, FrameRecord* info) {
  if (!reader_.IsOpen()) return kFenuFail;
  std::optional<uint64_t> offset;
  if (!backwardMode_) {
    // The first step may return the key frame at the current position itself; only later calls
    // follow the back distances.
    offset = reader_.FindKeyForward(currentFrameOffset_);
    if (!offset) offset = reader_.FindVideoBackward(currentFrameOffset_, false);
  } else {
    const uint32_t back = currentKey_.backDistance;
    // Zero marks the end of the chain, and the comparison keeps the unsigned subtraction below
    // from wrapping.
    if (back == 0 || currentKey_.offset <= back) return kFenuFail;
    offset = currentKey_.offset - back;
  }
  if (!offset || TakeKeyFrame(*offset, frame, info) != kFenuOk) return kFenuFail;
  backwardMode_ = true;
  forwardMode_ = false;
  return kFenuOk;
}
