/*
 * Reads ASF recordings through the ASF_ library and hands their frames out as FrameRecord. Open
 * comes first: it finds the first and last time stamps, then takes texts, start time and key check
 * from the user block and looks for the matching password. Reads go through Deliver, which lets
 * Convert copy the frame into frameBuffer_ and then frees the library's frame, so the next read
 * overwrites the data of the last record. Key frames of an encrypted recording are de-scrambled on
 * the way once a password has matched. Close destroys the reader and wipes the password.
 */
#include "plugins/asfavi/file_asf.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "base/utility.h"
#include "plugins/framework/info_block.h"
#include "plugins/framework/rec_search.h"

namespace {

// Offsets in the user block.
constexpr size_t kStartAt = 1;  // year - 2000, month, day, hour, minute, second
// Four texts 20 bytes apart and a shorter fifth fill 90 bytes, so the flags follow at 8 + 90 = 98.
constexpr size_t kDeviceTextsAt = 8;
constexpr size_t kDeviceTextsFlagsAt = 98;
constexpr size_t kDeviceTextsEnd = 108;
constexpr size_t kFlagsAt = 108;
constexpr size_t kInputNamesAt = 116;
constexpr int kInputNames = 8;
constexpr size_t kInputNamesEnd = kInputNamesAt + kInputNames * kInputNameSize;
// Place of the key check in a block with input names; without them it starts at kInputNamesAt.
constexpr size_t kKeyCheckAfterNames = 296;
constexpr uint8_t kHasInputNames = 1;
constexpr uint8_t kIsEncrypted = 2;
constexpr uint8_t kWatermarkBit = 1;
// Also the size of the work buffer in MatchPassword, so a longer check must never get there.
constexpr uint32_t kMaxCheckLength = 32;

constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};

// Turns the library's milliseconds, which run 10,000 ahead, into microseconds: 12,500 gives
// 2,500,000. A time at or below the offset gives 0, as the unsigned subtraction would wrap.
uint64_t TimeStampOf(uint64_t frameTimeMs) {
  return frameTimeMs > kAsfFrameTimeOffsetMs ? (frameTimeMs - kAsfFrameTimeOffsetMs) * 1000 : 0;
}

// Copies a fixed count whether or not the text ends earlier; to needs room for one character more.
void CopyText(char* to, const uint8_t* from, size_t characters) {
  std::memcpy(to, from, characters);
  to[characters] = '\0';
}

// The recording's duration from the library's hours, minutes and seconds,
// less the 9 s its time scale adds; none when they are no time (negative, or
// longer than FileInfo's 32-bit milliseconds).
std::optional<uint32_t> DurationMs(const AsfFileInfo& info) {
  // Summed in 64 bits, so large hours cannot overflow before the range check. 1 h 0 min 20 s is
  // 3620 s and ends as 3,611,000 ms.
  int64_t seconds = int64_t{info.hours} * 3600 + int64_t{info.minutes} * 60 + info.seconds;
  if (info.hours < 0 || info.minutes < 0 || info.seconds < 0 || seconds > UINT32_MAX / 1000)
    return std::nullopt;
  if (seconds > 9) seconds -= 9;
  return static_cast<uint32_t>(seconds * 1000);
}

}  // namespace

CFileAsf::CFileAsf() = default;

CFileAsf::~CFileAsf() { Close(); }

// Uses a reader of its own, so the position of reader_ does not move. On failure timeStamp stays
// as it was.
bool CFileAsf::FirstTimeStamp(const char* path, uint64_t& timeStamp) {
  ASF_HANDLE probe = nullptr;
  if (ASF_CreateReader(&probe, path) != 0) return false;
  AsfFrame frame{};
  const bool read = ASF_ReadFrame(probe, &frame) == 0;
  if (read) {
    timeStamp = TimeStampOf(frame.timeMs);
    ASF_FreeFrame(&frame);
  }
  ASF_DestroyReader(probe);
  return read;
}

// Once the reader exists, each failure goes through Close, so a refused recording leaves neither
// reader nor password behind.
int CFileAsf::Open(const char* path, int, const PasswordEntry* passwords, int count, int refuse) {
  if (ASF_CreateReader(&reader_, path) != 0) {
    reader_ = nullptr;
    return kFenuFail;
  }
  uint64_t first = 0;
  if (!FirstTimeStamp(path, first)) {
    Close();
    return kFenuFail;
  }
  fileInfo_.firstTimeStamp = first;
  path_ = path;
  frameBuffer_.SetRecording(path_);
  // Must come before LastVideoTimeStamp and ReadUserBlock, which work from the stream numbers and
  // the user block in info_.
  ASF_ReadFileInfo(reader_, &info_);
  const std::optional<uint32_t> durationMs = DurationMs(info_);
  if (!durationMs) {
    Close();
    return kFenuFail;
  }
  // The library's duration counts whole seconds from the recording's time
  // zero; the recording lasts from its first to its last picture.
  const std::optional<uint64_t> last = LastVideoTimeStamp();
  // Microseconds become milliseconds: first 2,000,000 and last 62,000,000 give 60,000. The min
  // makes a last stamp before the first count as 0. Without a video frame the library's duration
  // is used.
  fileInfo_.durationMs =
      last ? static_cast<uint32_t>((*last - std::min(*last, first)) / 1000) : *durationMs;

  // A null user block becomes an empty span, which ReadUserBlock accepts as a recording without
  // one.
  const std::span<const uint8_t> block(info_.userBlock,
                                       info_.userBlock ? info_.userBlockLength : 0);
  const int result = ReadUserBlock(block, passwords, count, refuse);
  if (result != kFenuOk) {
    Close();
    return result;
  }
  // A local int carries the rate in and out, so it keeps its value unless GetFrameRate writes
  // another.
  int fps = fileInfo_.framesPerSecond;
  GetRecSearch().GetFrameRate(path, &fps);
  fileInfo_.framesPerSecond = fps;
  return kFenuOk;
}

// Reads from the last key frame on; the reader is back at the start after.
std::optional<uint64_t> CFileAsf::LastVideoTimeStamp() {
  if (info_.videoStream == 0 || ASF_SeekFrame(reader_, info_.videoStream, UINT64_MAX, 0) != 0)
    return std::nullopt;
  std::optional<uint64_t> last;
  for (AsfFrame frame{}; ASF_ReadFrame(reader_, &frame) == 0; frame = AsfFrame{}) {
    // Keeps the largest time stamp, not the last one read, so frames out of time order do not
    // shorten the recording.
    if (frame.stream == info_.videoStream)
      last = std::max(last.value_or(0), TimeStampOf(frame.timeMs));
    ASF_FreeFrame(&frame);
  }
  ASF_SeekFrame(reader_, info_.videoStream, 0, 0);
  return last;
}

// Every field the block's flags announce must lie inside the block: a cut
// block is refused rather than read past its end or opened as unencrypted.
int CFileAsf::ReadUserBlock(std::span<const uint8_t> block, const PasswordEntry* passwords,
                            int count, int refuse) {
  if (block.size() < kDeviceTextsEnd) return kFenuOk;
  const uint8_t* texts = block.data() + kDeviceTextsAt;
  CopyText(terminalInfo_.text1, texts + 0, 19);
  CopyText(terminalInfo_.text2, texts + 20, 19);
  CopyText(terminalInfo_.text3, texts + 40, 19);
  CopyText(terminalInfo_.driver, texts + 60, 19);
  CopyText(terminalInfo_.text5, texts + 80, 9);
  terminalInfo_.watermarkFlags = block[kDeviceTextsFlagsAt];
  hasTerminalInfo_ = true;
  watermark_ = block[kDeviceTextsFlagsAt] & kWatermarkBit;

  const auto start = block.subspan(kStartAt, 6);
  // Year, month and day all zero are taken as no stored start; the recording search is asked
  // instead, starting from the present value.
  if (start[0] == 0 && start[1] == 0 && start[2] == 0) {
    SYSTEMTIME start = fileInfo_.start;
    GetRecSearch().GetStartTime(path_.c_str(), &start);
    fileInfo_.start = start;
  } else {
    // The bytes are read as signed numbers: 24, 3, 15 gives 15 March 2024. Day of the week and
    // milliseconds stay 0.
    const auto field = [&](size_t i) {
      return static_cast<uint16_t>(static_cast<int8_t>(start[i]));
    };
    fileInfo_.start = SYSTEMTIME{static_cast<uint16_t>(2000 + static_cast<int8_t>(start[0])),
                                 field(1),
                                 0,
                                 field(2),
                                 field(3),
                                 field(4),
                                 field(5),
                                 0};
  }

  // The flags byte counts only in a block that reaches the input names.
  if (block.size() < kInputNamesAt) return kFenuOk;
  const uint8_t flags = block[kFlagsAt];
  size_t keyCheckAt = kInputNamesAt;
  if (flags & kHasInputNames) {
    if (block.size() < kInputNamesEnd) return kFenuFail;
    for (int i = 0; i < kInputNames; ++i) {
      CopyText(ioNames_.names[i], block.data() + kInputNamesAt + i * kInputNameSize,
               kInputNameSize - 1);
    }
    hasIONames_ = true;
    keyCheckAt = kKeyCheckAfterNames;
  }
  if (!(flags & kIsEncrypted)) return kFenuOk;
  if (block.size() < keyCheckAt + sizeof(KeyCheckBlock)) return kFenuFail;
  // Set before any password is tried, so it holds even when none fits; Convert also asks for
  // matched_ before it de-scrambles.
  encrypted_ = true;
  std::memcpy(&keyCheck_, block.data() + keyCheckAt, sizeof(keyCheck_));
  if (keyCheck_.length > kMaxCheckLength) return kFenuFail;  // cannot be checked from 32 bytes
  // With refuse 0 the recording opens without a matching password, and its key frames are then not
  // de-scrambled.
  if (!MatchPassword(passwords, count) && refuse) return kFenuEncrypted;
  return kFenuOk;
}

// De-scrambles the stored sample with each password in turn and compares it with the plain bytes
// beside it. The first that fits is kept for Convert.
bool CFileAsf::MatchPassword(const PasswordEntry* passwords, int count) {
  const size_t n = keyCheck_.length;
  // With no bytes to compare, no password is needed; Descramble leaves everything alone when given
  // the empty one stored here.
  if (n == 0) {
    password_ = PasswordEntry{};
    matched_ = true;
    return true;
  }
  if (!passwords || count <= 0 || n > kMaxCheckLength) return false;
  uint8_t work[kMaxCheckLength];
  for (int i = 0; i < count; ++i) {
    const PasswordEntry& entry = passwords[i];
    // An empty password would leave work all zero, which says nothing about the key, so it is
    // skipped.
    if (strnlen(entry.text, sizeof(entry.text)) == 0) continue;
    std::memset(work, 0, sizeof(work));
    // One byte longer than the entry, so a password that fills it completely still ends in a zero
    // for StringLength.
    char text[sizeof(entry.text) + 1] = {};
    std::memcpy(text, entry.text, sizeof(entry.text));
    Descramble(text, keyCheck_.scrambled, work, n);
    // explicit_bzero, as a plain memset on a buffer about to go out of use may be optimised away.
    explicit_bzero(text, sizeof(text));
    if (std::memcmp(work, keyCheck_.plain, n) == 0) {
      password_ = entry;
      matched_ = true;
      explicit_bzero(work, sizeof(work));
      return true;
    }
  }
  explicit_bzero(work, sizeof(work));
  return false;
}

// Subtracts the password's bytes, repeated as needed, modulo 256: with "ab" (97, 98) the bytes 98,
// 100, 99 become 1, 2, 2.
void CFileAsf::Descramble(const char* password, const uint8_t* source, uint8_t* destination,
                          size_t n) {
  const size_t length = StringLength(password);
  if (length == 0) return;
  for (size_t i = 0; i < n; ++i) {
    destination[i] = static_cast<uint8_t>(source[i] - static_cast<uint8_t>(password[i % length]));
  }
}

bool CFileAsf::Convert(const AsfFrame& source, FrameRecord* frame) {
  frame->timeStamp = TimeStampOf(source.timeMs);
  const std::span<const uint8_t> data(source.data, source.length);
  if (info_.infoStream != 0 && source.stream == info_.infoStream) {
    InfoBlockBuffer decoded;
    DecodeFlagInfoFrame(data, false, decoded);  // a frame too short decodes to an empty block
    std::memcpy(frameBuffer_.data(), decoded.data(), decoded.size());
    frame->data = frameBuffer_.data();
    frame->length = static_cast<uint32_t>(decoded.size());
    frame->type = kFrameInfo;
    return true;
  }
  const bool video = info_.videoStream != 0 && source.stream == info_.videoStream;
  const bool audio = info_.audioStream != 0 && source.stream == info_.audioStream;
  // A frame of another stream counts as read but sets only the time stamp; data, length and type
  // stay as the caller left them.
  if (!video && !audio) return true;
  if (!frameBuffer_.MakeRoom(data.size())) return false;
  std::memcpy(frameBuffer_.data(), data.data(), data.size());
  frame->data = frameBuffer_.data();
  frame->length = static_cast<uint32_t>(data.size());
  if (audio) {
    frame->audioHint = kAudioHintAsfAvi;
    frame->type = kFrameAudio;
    return true;
  }
  // Writes the start code over the first four bytes instead of inserting it, so the length stays
  // the same; the min covers shorter frames.
  std::memcpy(frameBuffer_.data(), kStartCode, std::min(sizeof(kStartCode), data.size()));
  frame->type = source.key ? kFrameKeyVideo : kFrameVideo;
  if (source.key && encrypted_ && matched_) {
    // A key frame shorter than the check length is de-scrambled as far as it goes.
    char text[sizeof(password_.text) + 1] = {};
    std::memcpy(text, password_.text, sizeof(password_.text));
    // Reads the library's bytes, not the buffer, whose start is already changed. The result
    // replaces the start code as far as the check length reaches.
    Descramble(text, data.data(), frameBuffer_.data(),
               std::min<size_t>(keyCheck_.length, data.size()));
    explicit_bzero(text, sizeof(text));
  }
  return true;
}

// Frees the library's frame whatever the result, so callers pass one zeroed before the read. A
// frame that is too long is reported to frameBuffer_ with its length and then fails like other
// errors.
int CFileAsf::Deliver(int result, AsfFrame& source, FrameRecord* frame) {
  if (result == kAsfFrameTooLong) frameBuffer_.Refuse(source.length);
  const bool converted = result == 0 && Convert(source, frame);
  ASF_FreeFrame(&source);
  return converted ? kFenuOk : kFenuFail;
}

int CFileAsf::ReadFrame(FrameRecord* frame, FrameRecord*) {
  AsfFrame source{};
  if (!reader_) return kFenuFail;
  return Deliver(ASF_ReadFrame(reader_, &source), source, frame);
}

int CFileAsf::BackwardIFrame(FrameRecord* frame, FrameRecord*) {
  AsfFrame source{};
  if (!reader_) return kFenuFail;
  return Deliver(ASF_BackwardIFrame(reader_, &source), source, frame);
}

int CFileAsf::ForwardIFrame(FrameRecord*, FrameRecord*) { return kFenuFail; }

int CFileAsf::SeekBegin() {
  if (!reader_) return kFenuFail;
  return ASF_SeekFrame(reader_, info_.videoStream, 0, 0) == 0 ? kFenuOk : kFenuFail;
}

// A time stamp T belongs to the frame time T / 1000 + 10,000 ms, whatever
// the recording's first time stamp is.
uint64_t CFileAsf::TargetOf(uint64_t timeStamp) {
  // Reverses TimeStampOf: 2,500,000 gives 2,500 and then 12,500 ms. Fractions of a millisecond are
  // dropped.
  const uint64_t ms = timeStamp / 1000;
  const uint64_t target = ms + kAsfFrameTimeOffsetMs;
  DebugTrace("CFileAsf[%p]::SeekIFrame nMinSecond:%llu, pts:%llu", static_cast<void*>(this),
             static_cast<unsigned long long>(ms), static_cast<unsigned long long>(target));
  return target;
}

int CFileAsf::SeekIFrame(uint64_t timeStamp) {
  if (!reader_) return kFenuFail;
  return ASF_SeekFrame(reader_, 0, TargetOf(timeStamp), 0) == 0 ? kFenuOk : kFenuFail;
}

// Failures return the time asked for, so the caller cannot tell them from an exact hit.
uint64_t CFileAsf::SeekIFrameAndGetPts(uint64_t timeStamp) {
  if (!reader_) return timeStamp;
  const uint64_t target = TargetOf(timeStamp);
  if (ASF_SeekFrame(reader_, 0, target, 0) != 0) return timeStamp;
  AsfFrame frame{};
  if (ASF_ReadFrame(reader_, &frame) != 0) return timeStamp;
  const uint64_t found = TimeStampOf(frame.timeMs);
  ASF_FreeFrame(&frame);
  ASF_SeekFrame(reader_, 0, target, 0);  // the next read returns that frame again
  return found;
}

void CFileAsf::WipeSecrets() {
  explicit_bzero(&password_, sizeof(password_));
  explicit_bzero(&keyCheck_, sizeof(keyCheck_));
  // Without this Convert would go on treating the wiped password as a match.
  matched_ = false;
}

// Can be called again, as the destructor does after an earlier Close: a null reader is skipped and
// the rest only resets fields.
int CFileAsf::Close() {
  if (reader_) ASF_DestroyReader(reader_);
  reader_ = nullptr;
  info_ = AsfFileInfo{};
  WipeSecrets();
  return kFenuOk;
}
