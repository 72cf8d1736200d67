/*
 * Turns a period's merged frames into calls on one krel::CKrelWriter, which Begin creates the file
 * with, Write feeds and Finish ends. Begin therefore comes first and Finish last. Each of these
 * steps returns the writer's own result and error text unchanged.
 */
#include "tools/medium/krel_recording_writer.h"

#include <cstdio>

namespace {

// Sets one bit per channel from bit 0 up: 4 channels give (1 << 4) - 1 = 0x0F, and 8 give 0xFF,
// the most that the byte can tell apart.
uint8_t ChannelMask(int channels) { return static_cast<uint8_t>((1u << channels) - 1); }

}  // namespace

int CKrelRecordingWriter::MaxChannels() const { return krel::kMaxChannels; }

// The plug-in reports G.726 at 40 kbit/s in the media packing for every
// ".krel" channel.
VoiceCodec CKrelRecordingWriter::Voice() const { return VoiceCodec::kG726_40Media; }

std::string CKrelRecordingWriter::FileName(const RecordingInfo& period, int channels) const {
  const SYSTEMTIME& s = period.start;
  char name[64];
  // Four channels from 2013-05-01 06:10:00 without an alarm give "H20130501-061000N00-0F.krel".
  std::snprintf(name, sizeof(name), "H%04u%02u%02u-%02u%02u%02u%c00-%02X.krel", s.wYear, s.wMonth,
                s.wDay, s.wHour, s.wMinute, s.wSecond, period.alarm ? 'A' : 'N',
                ChannelMask(channels));
  return name;
}

bool CKrelRecordingWriter::Begin(const std::string& path, const RecordingInfo&, int channels,
                                 std::string* error) {
  krel::FileDescription d;
  d.channelMask = ChannelMask(channels);
  d.deviceText2 = "Unit 7";
  d.driver = "Demo Driver";
  d.deviceText5 = "Fleet A";
  d.inputs = {"Door", "Panic", "Brake", "Reverse", "Left turn", "Right turn", "Horn", "Spare"};
  return writer_.Create(path, d, error);
}

bool CKrelRecordingWriter::Write(int channel, const MediumFrame& frame, std::string* error) {
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo:
      return writer_.WriteFrame(channel, frame.key ? krel::kKindKeyVideo : krel::kKindVideo,
                                frame.timeStamp, frame.data, error);
    case MediumFrame::Kind::kAudio:
      return writer_.WriteFrame(channel, krel::kKindAudio, frame.timeStamp, frame.data, error);
    // An info frame's payload is built from its telemetry; its data field is not read.
    case MediumFrame::Kind::kInfo:
      return writer_.WriteFrame(channel, krel::kKindInfo, frame.timeStamp,
                                OffsetInfoFrame(frame.telemetry), error);
  }
  return false;
}

bool CKrelRecordingWriter::Finish(std::string* error) { return writer_.Finish(error); }
