// The interface of one recording-format writer of the sample-medium
// generator. The generator encodes each channel's content once and hands
// the same frames, in file order, to one writer per format; the sound comes
// in the coding that each format declares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/win_types.h"
#include "tools/medium/medium_options.h"
#include "tools/medium/telemetry.h"
#include "tools/medium/voice_encoder.h"

// What one recording holds.
struct RecordingInfo {
  int channel = 0;  // 0-based
  int period = 0;   // number of the recording period in the medium
  bool alarm = false;
  SYSTEMTIME start{};  // UTC
  int seconds = 0;
  int fps = 25;
  int width = 0;
  int height = 0;
  bool realistic = false;       // camera-like content at a camera's bit rate
  int keyFrameBytes = 0;        // key frames filled up to this length; 0: as encoded
  uint64_t firstTimeStamp = 0;  // the period's start: microseconds since 1970, UTC
  int startOffsetMs = 0;        // the first frame comes this long after firstTimeStamp
  VoiceCodec voice = VoiceCodec::kAdpcm;
  std::string password;  // formats that encrypt: the recording's password, empty for none
  DeviceTexts texts;

  uint64_t FirstFrameTimeStamp() const {
    return firstTimeStamp + static_cast<uint64_t>(startOffsetMs) * 1000;
  }
};

struct MediumFrame {
  enum class Kind { kVideo, kAudio, kInfo };
  Kind kind = Kind::kVideo;
  uint64_t timeStamp = 0;  // microseconds since 1970, UTC
  bool key = false;        // video: an IDR access unit with its parameter sets
  // Video: one Annex B access unit. Audio: whole voice blocks.
  std::vector<uint8_t> data;
  // Info frames, and key frames (formats that carry telemetry inside video).
  TelemetrySample telemetry;
};

class CMediumWriter {
 public:
  virtual ~CMediumWriter() = default;
  // File name of the recording inside its day folder, as the format names it.
  virtual std::string FileName(const RecordingInfo& info) const = 0;
  // The sound coding of the channel's recording: the one the format's
  // plug-in declares. Most plug-ins leave the choice to the block size; their
  // even channels get ADPCM and their odd ones G.726 at 40 kbit/s, so that
  // both decoders are exercised.
  virtual VoiceCodec Voice(int channel) const {
    return channel % 2 == 0 ? VoiceCodec::kAdpcm : VoiceCodec::kG726_40;
  }
  virtual bool Begin(const std::string& path, const RecordingInfo& info, std::string* error) = 0;
  virtual bool Write(const MediumFrame& frame, std::string* error) = 0;
  virtual bool Finish(std::string* error) = 0;
};
