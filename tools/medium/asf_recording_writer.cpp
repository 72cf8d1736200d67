/*
 * Turns a recording's description and its frames into one ASF file. Begin creates the writer,
 * declares the three streams, stores the user block and keeps a copy of the description; Write
 * then needs the stream numbers, password and first time stamp kept from there. Finish ends the
 * file and frees the handle, and the destructor frees it if Finish was never reached. The order is
 * therefore Begin, any number of Write calls, then Finish.
 */
#include "tools/medium/asf_recording_writer.h"

#include <array>
#include <cstring>

#include "platform/core/byte_writer.h"
#include "plugins/framework/fenu_types.h"
#include "tools/medium/recording_name.h"

namespace {

// The file's ID from its name: unique within a medium and the same on every
// run, so that the same options write the same bytes (FNV-1a).
std::array<uint8_t, 16> FileId(const std::string& path) {
  uint64_t hash = 14695981039346656037ull;
  // Only the part after the last slash counts, so the folder does not change the ID. Without a
  // slash, npos + 1 is 0 and the whole path is hashed.
  for (const unsigned char c : path.substr(path.rfind('/') + 1))
    hash = (hash ^ c) * 1099511628211ull;
  std::array<uint8_t, 16> id{};
  // A 64-bit hash is stretched to 16 bytes by mixing again before taking each top byte.
  for (uint8_t& byte : id) {
    hash = (hash ^ 0xff) * 1099511628211ull;
    byte = static_cast<uint8_t>(hash >> 56);
  }
  return id;
}

constexpr uint32_t kH264 = 0x34363248;  // "H264"
constexpr uint32_t kTagG726 = 0x0045;
constexpr uint32_t kTagAdpcm = 0x0011;
constexpr size_t kNamesAt = 116;
constexpr size_t kKeyCheckAt = 296;
constexpr uint8_t kWatermarkFlags = 1;
const char* const kInputNames[8] = {"Door",    "Brake", "Left turn", "Right turn",
                                    "Reverse", "Horn",  "Panic",     "Aux"};

std::string Or(const std::string& text, const std::string& otherwise) {
  return text.empty() ? otherwise : text;
}

// The last word of a stamped frame: the tag plus the frame's length - 4.
void StampWatermark(std::vector<uint8_t>& frame) {
  uint32_t tag = 0;
  std::memcpy(&tag, kWatermarkTag, 3);
  // A plain sum: a 100-byte frame gets tag + 100 and grows to 104 bytes. Subtracting the tag gives
  // the length back.
  const uint32_t word = tag + static_cast<uint32_t>(frame.size());  // new length - 4
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&word);
  frame.insert(frame.end(), bytes, bytes + 4);
}

}  // namespace

CAsfRecordingWriter::~CAsfRecordingWriter() {
  if (writer_) ASF_DestroyWriter(writer_);
}

std::string CAsfRecordingWriter::FileName(const RecordingInfo& info) const {
  return RecordingName('A', info, "264");
}

void CAsfRecordingWriter::Scramble(const std::string& password, uint8_t* bytes, size_t n) {
  // Besides leaving the data plain, this keeps the modulo below from dividing by zero. Sums wrap
  // at 256: 200 plus 'a' (97) is stored as 41, so subtracting the same password bytes restores the
  // data.
  if (password.empty()) return;
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<uint8_t>(bytes[i] + password[i % password.size()]);
}

std::vector<uint8_t> CAsfRecordingWriter::UserBlock(const RecordingInfo& info) {
  ByteWriter b;
  const SYSTEMTIME& s = info.start;
  // The year is kept as an offset from 2000 to fit one byte: 2013 becomes 13. The six values go to
  // bytes 1 to 6.
  const uint8_t start[6] = {static_cast<uint8_t>(s.wYear - 2000), static_cast<uint8_t>(s.wMonth),
                            static_cast<uint8_t>(s.wDay),         static_cast<uint8_t>(s.wHour),
                            static_cast<uint8_t>(s.wMinute),      static_cast<uint8_t>(s.wSecond)};
  for (int i = 0; i < 6; ++i) b.PutAt<uint8_t>(1 + i, start[i]);
  b.PutTextAt(8, "TVC-CAM", 19);
  b.PutTextAt(28, "Fleet B", 19);
  const DeviceTexts& texts = info.texts;
  b.PutTextAt(48, Or(texts.vehicle, "Unit " + std::to_string(info.channel + 1)), 19);
  b.PutTextAt(68, Or(texts.driver, "Demo Driver"), 19);
  b.PutTextAt(88, "V1.0", 9);
  b.PutAt<uint8_t>(98, kWatermarkFlags);
  const bool encrypted = !info.password.empty();
  // The byte is 1 without a password and 3 with one.
  b.PutAt<uint8_t>(108, static_cast<uint8_t>(1 | (encrypted ? 2 : 0)));
  for (int i = 0; i < 8; ++i)
    b.PutTextAt(kNamesAt + 20 * i, i == 0 ? Or(texts.firstInput, kInputNames[0]) : kInputNames[i],
                19);
  // The block must not be longer than 296 bytes here, or the unsigned subtraction would wrap. The
  // last name starts at 116 + 20 * 7 = 256 and has at most 19 characters, so it fits.
  b.PutZeros(kKeyCheckAt - b.size());
  // The check holds a length, a known pattern and the same pattern scrambled, so a reader can try
  // a password by scrambling the first and comparing it with the second. It adds 4 + 32 + 32
  // bytes; a block without a password ends at 296.
  if (encrypted) {
    b.Put<uint32_t>(kCheckLength);
    uint8_t plain[32], scrambled[32];
    for (uint32_t i = 0; i < 32; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    std::memcpy(scrambled, plain, sizeof(plain));
    Scramble(info.password, scrambled, kCheckLength);
    b.PutBytes(plain);
    b.PutBytes(scrambled);
  }
  return std::move(b.bytes());
}

// The error pointer must not be null. Returning false lets a caller report and leave in one
// statement.
bool CAsfRecordingWriter::Fail(const char* what, std::string* error) {
  *error = std::string("ASF writer: ") + what;
  return false;
}

bool CAsfRecordingWriter::Begin(const std::string& path, const RecordingInfo& info,
                                std::string* error) {
  info_ = info;
  if (ASF_CreateWriter(&writer_, path.c_str()) != 0) {
    // Cleared so that the destructor does not destroy a handle that was never created.
    writer_ = nullptr;
    return Fail("cannot create the file", error);
  }
  const AsfVideoParams video{static_cast<uint32_t>(info.width),
                             static_cast<uint32_t>(info.height),
                             kH264,
                             static_cast<uint32_t>(info.fps),
                             {}};
  const AsfAudioParams audio{info.voice == VoiceCodec::kAdpcm ? kTagAdpcm : kTagG726, 1,
                             kVoiceSampleRate, 4,
                             static_cast<uint32_t>(VoiceBlockSize(info.voice))};
  const std::vector<uint8_t> block = UserBlock(info);
  // The chain stops at the first call that fails. The handle then stays set and is freed by the
  // destructor.
  if (ASF_SetVideoStreamParams(writer_, &video_, &video) != 0 ||
      ASF_SetAudioStreamParams(writer_, &audio_, &audio) ||
      ASF_SetBinaryStreamParams(writer_, &infoStream_, 0, 0) ||
      ASF_SetUserBlock(writer_, block.data(), static_cast<uint32_t>(block.size())) ||
      ASF_SetFileId(writer_, FileId(path).data()) || ASF_BeginWriting(writer_)) {
    return Fail("cannot write the header", error);
  }
  return true;
}

uint32_t CAsfRecordingWriter::TimeMs(uint64_t timeStamp) const {
  // Milliseconds since the recording's first stamp: 5,040,000 against 5,000,000 gives 40. The
  // subtraction is unsigned, so a stamp must not lie before the first.
  return static_cast<uint32_t>((timeStamp - info_.firstTimeStamp) / 1000);
}

bool CAsfRecordingWriter::Write(const MediumFrame& frame, std::string* error) {
  std::vector<uint8_t> data;
  int stream = audio_;
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo:
      stream = video_;
      // The devices start every frame with a four-byte start code.
      if (frame.data.size() >= 3 && frame.data[0] == 0 && frame.data[1] == 0 && frame.data[2] == 1)
        data.push_back(0);
      data.insert(data.end(), frame.data.begin(), frame.data.end());
      // The order matters: the added zero has to be in the length that the watermark carries, and
      // scrambling comes last. In a key frame shorter than 32 bytes, the watermark is scrambled
      // too.
      StampWatermark(data);
      if (frame.key)
        Scramble(info_.password, data.data(), std::min<size_t>(kCheckLength, data.size()));
      break;
    case MediumFrame::Kind::kAudio:
      data = frame.data;
      break;
    case MediumFrame::Kind::kInfo:
      stream = infoStream_;
      data = FlagInfoFrame(frame.telemetry);
      break;
  }
  if (ASF_WriteFrame(writer_, stream, TimeMs(frame.timeStamp), data.data(),
                     static_cast<uint32_t>(data.size()), frame.key) != 0) {
    return Fail("cannot write a frame", error);
  }
  return true;
}

bool CAsfRecordingWriter::Finish(std::string* error) {
  // The outcome is taken before the handle is destroyed, which happens on failure as well.
  const bool ok = ASF_EndWriting(writer_) == 0 && ASF_Fd(writer_) == 0;
  ASF_DestroyWriter(writer_);
  writer_ = nullptr;
  return ok || Fail("cannot complete the file", error);
}
