/*
 * Writes one recording through the AVI library, from header to close. Begin opens the file, sets
 * up index, video, audio and start offset, and writes the header; Write sends each frame by its
 * kind, and Finish closes the file. The voice codec kept by Begin decides how Write cuts audio, so
 * it must be the one the frames were encoded with.
 */
#include "tools/medium/avi_recording_writer.h"

#include "tools/medium/recording_name.h"

namespace {

constexpr uint32_t kH264 = 0x34363248;  // "H264"
constexpr uint32_t kTagG726 = 0x0045;
constexpr uint32_t kTagAdpcm = 0x0011;
constexpr uint32_t kBlocksPerSecond = kVoiceSampleRate / kVoiceSamplesPerBlock;

}  // namespace

CAviRecordingWriter::~CAviRecordingWriter() {
  if (writer_) AW_CloseFile(writer_);
}

std::string CAviRecordingWriter::FileName(const RecordingInfo& info) const {
  return RecordingName('V', info, "avi");
}

// The plug-in declares G.726 and leaves its rate to the block size: even
// channels get 16 kbit/s, odd ones 40 kbit/s.
VoiceCodec CAviRecordingWriter::Voice(int channel) const {
  return channel % 2 == 0 ? VoiceCodec::kG726_16 : VoiceCodec::kG726_40;
}

bool CAviRecordingWriter::Fail(const char* what, std::string* error) {
  *error = std::string("AVI writer: ") + what;
  return false;
}

bool CAviRecordingWriter::Begin(const std::string& path, const RecordingInfo& info,
                                std::string* error) {
  info_ = info;
  writer_ = AW_OpenFile(path.c_str());
  if (!writer_) return Fail("cannot create the file", error);
  const AviVideoExtra extra{kH264, static_cast<uint32_t>(info.fps)};
  const uint32_t block = static_cast<uint32_t>(VoiceBlockSize(info.voice));
  // The audio byte rate is block size times blocks per second, so it follows the codec. A failure
  // ends the chain and leaves the file open for the destructor to close.
  if (AW_set_index(writer_, 1) != 0 ||
      AW_Set_Video(writer_, info.width, info.height, 0, 0, &extra) != 0 ||
      AW_Set_Audio(writer_, info.voice == VoiceCodec::kAdpcm ? kTagAdpcm : kTagG726, 1,
                   kVoiceSampleRate, block * kBlocksPerSecond, block) != 0 ||
      AW_Set_Start(writer_, static_cast<uint32_t>(info.startOffsetMs)) != 0 ||
      AW_WriteHeader(writer_, 1, 0) != 0) {
    return Fail("cannot write the header", error);
  }
  return true;
}

bool CAviRecordingWriter::Write(const MediumFrame& frame, std::string* error) {
  // The library takes the 64-bit stamp as two halves: 0x100000005 becomes low 5 and high 1.
  const auto low = static_cast<uint32_t>(frame.timeStamp),
             high = static_cast<uint32_t>(frame.timeStamp >> 32);
  bool ok = true;
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo:
      ok = AW_WriteFrame(writer_, frame.data.data(), static_cast<uint32_t>(frame.data.size()),
                         kAviWriteVideo, frame.key, low, high) == 0;
      break;
    case MediumFrame::Kind::kAudio: {
      const size_t block = VoiceBlockSize(info_.voice);
      // Only whole blocks are written: with 80-byte blocks, 200 bytes give chunks at 0 and 80, and
      // the last 40 bytes are left out. The first failed write stops the loop.
      for (size_t at = 0; ok && at + block <= frame.data.size(); at += block) {
        ok = AW_WriteFrame(writer_, frame.data.data() + at, static_cast<uint32_t>(block),
                           kAviWriteAudio, 0, 0, 0) == 0;
      }
      break;
    }
    case MediumFrame::Kind::kInfo: {
      const std::vector<uint8_t> raw = FlagInfoFrame(frame.telemetry);
      ok = AW_WriteFrame(writer_, raw.data(), static_cast<uint32_t>(raw.size()), kAviWriteInfo, 0,
                         low, high) == 0;
      break;
    }
  }
  return ok || Fail("cannot write a frame", error);
}

bool CAviRecordingWriter::Finish(std::string* error) {
  const bool ok = AW_CloseFile(writer_) == 0;
  // Cleared even when closing failed, so the destructor does not close the same handle again.
  writer_ = nullptr;
  return ok || Fail("cannot complete the file", error);
}
