// The content of one channel's recording in file order: video access units,
// audio records of two voice blocks (40 ms) and one info frame a second,
// right after each key frame.
#pragma once

#include <memory>
#include <string>

#include "tools/medium/medium_writer.h"
#include "tools/medium/test_picture.h"
#include "tools/medium/video_encoder.h"
#include "tools/medium/voice_encoder.h"

constexpr int kVoiceBlocksPerAudioRecord = 2;
constexpr uint64_t kAudioRecordMicros =
    1000000ull * kVoiceBlocksPerAudioRecord * kVoiceSamplesPerBlock / kVoiceSampleRate;

// Appends the voice blocks of the next audio record to out.
bool AppendAudioRecord(CVoiceEncoder& voice, std::vector<uint8_t>& out, std::string* error);

class CChannelSource {
 public:
  bool Open(const RecordingInfo& info, std::string* error);
  // The next frame; false at the end (error empty) or on failure.
  bool Next(MediumFrame& frame, std::string* error);

 private:
  uint64_t VideoTimeStamp(int64_t index) const;
  bool MakeVideo(MediumFrame& frame, std::string* error);
  bool MakeAudio(MediumFrame& frame, std::string* error);

  RecordingInfo info_;
  std::unique_ptr<Yuv420Picture> picture_;
  CVideoEncoder video_;
  CVoiceEncoder voice_;
  int64_t videoFrames_ = 0;
  int64_t audioRecords_ = 0;
  int64_t nextVideo_ = 0;
  int64_t nextAudio_ = 0;
  bool infoDue_ = false;
  TelemetrySample lastKeyTelemetry_;
  uint64_t lastKeyTimeStamp_ = 0;
};
