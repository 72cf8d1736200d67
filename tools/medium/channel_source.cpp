/*
 * Merges a channel's generated pictures and sound into one stream of frames in time order. Open
 * works out how many video frames and audio records the recording has, and Next then picks the one
 * that is due first and draws or encodes it on demand. A key frame leaves its telemetry and time
 * behind in the object, and the following call turns them into an info frame before anything else.
 * Open must succeed before Next is called.
 */
#include "tools/medium/channel_source.h"

#include <ctime>

namespace {

// 2 Mbit/s at 704x576 and 25 fps, in proportion to the pixels a second.
int RealisticBitRate(const RecordingInfo& info) {
  // The cast comes first so that the whole product is computed in double. 352x288 at 25 fps has a
  // quarter of the reference pixels and so gets 500000 bit/s.
  const double pixelsPerSecond = static_cast<double>(info.width) * info.height * info.fps;
  return static_cast<int>(2000000.0 * pixelsPerSecond / (704.0 * 576.0 * 25.0));
}

}  // namespace

bool AppendAudioRecord(CVoiceEncoder& voice, std::vector<uint8_t>& out, std::string* error) {
  for (int i = 0; i < kVoiceBlocksPerAudioRecord; ++i) {
    if (!voice.AppendBlock(out, error)) return false;
  }
  return true;
}

bool CChannelSource::Open(const RecordingInfo& info, std::string* error) {
  info_ = info;
  picture_ = std::make_unique<Yuv420Picture>(info.width, info.height);
  videoFrames_ = static_cast<int64_t>(info.seconds) * info.fps;
  // Whole records only, a remainder is dropped; at 40 ms a record, 10 seconds give 250 records.
  audioRecords_ = static_cast<int64_t>(info.seconds) * 1000000 / kAudioRecordMicros;
  video_.FillKeyFramesTo(static_cast<size_t>(info.keyFrameBytes));
  return video_.Open(info.width, info.height, info.fps, info.realistic ? RealisticBitRate(info) : 0,
                     error) &&
         voice_.Open(info.voice, info.channel, error);
}

uint64_t CChannelSource::VideoTimeStamp(int64_t index) const {
  // Derived from the index instead of adding up a rounded frame length, so rounding does not
  // accumulate: at 30 fps frame 1 lies 33333 microseconds after the first, and frame 30 exactly
  // 1000000.
  return info_.FirstFrameTimeStamp() + static_cast<uint64_t>(index) * 1000000 / info_.fps;
}

bool CChannelSource::Next(MediumFrame& frame, std::string* error) {
  error->clear();
  frame = MediumFrame{};
  if (infoDue_) {
    infoDue_ = false;
    frame.kind = MediumFrame::Kind::kInfo;
    frame.timeStamp = lastKeyTimeStamp_;
    frame.telemetry = lastKeyTelemetry_;
    return true;
  }
  const bool videoLeft = nextVideo_ < videoFrames_;
  const bool audioLeft = nextAudio_ < audioRecords_;
  const uint64_t audioTime = info_.FirstFrameTimeStamp() + nextAudio_ * kAudioRecordMicros;
  // Both tracks start at the same time and a tie goes to video, so frame 0 precedes audio record
  // 0. Once one track is used up, the other runs on alone.
  if (audioLeft && (!videoLeft || audioTime < VideoTimeStamp(nextVideo_)))
    return MakeAudio(frame, error);
  if (videoLeft) return MakeVideo(frame, error);
  // The error was cleared on entry, which is how the caller tells the end from a failure.
  return false;
}

bool CChannelSource::MakeVideo(MediumFrame& frame, std::string* error) {
  const int64_t index = nextVideo_++;
  const uint64_t stamp = VideoTimeStamp(index);
  const time_t seconds = static_cast<time_t>(stamp / 1000000);
  tm utc{};
  gmtime_r(&seconds, &utc);
  const SYSTEMTIME now{
      static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
      static_cast<uint16_t>(utc.tm_wday),        static_cast<uint16_t>(utc.tm_mday),
      static_cast<uint16_t>(utc.tm_hour),        static_cast<uint16_t>(utc.tm_min),
      static_cast<uint16_t>(utc.tm_sec),         0};
  const int inSecond = static_cast<int>(index % info_.fps);
  if (info_.realistic) {
    DrawRealisticPicture(*picture_, info_.channel, now, index, info_.fps);
  } else {
    DrawTestPicture(*picture_, info_.channel, now, inSecond, info_.fps);
  }
  EncodedPicture encoded;
  // The flag is true for the first frame of each second, at 25 fps frames 0, 25 and 50. Whether
  // the frame counts as a key frame is read from the encoder's result, not from this flag.
  if (!video_.Encode(*picture_, inSecond == 0, encoded, error)) return false;
  frame.kind = MediumFrame::Kind::kVideo;
  frame.timeStamp = stamp;
  frame.key = encoded.key;
  frame.data = std::move(encoded.data);
  if (frame.key) {
    // The track runs on the clock, so that it goes on from one period to the next.
    frame.telemetry = SampleTelemetry(static_cast<double>(stamp) / 1e6, info_.period, info_.alarm);
    lastKeyTelemetry_ = frame.telemetry;
    lastKeyTimeStamp_ = stamp;
    infoDue_ = true;
  }
  return true;
}

bool CChannelSource::MakeAudio(MediumFrame& frame, std::string* error) {
  frame.kind = MediumFrame::Kind::kAudio;
  frame.timeStamp = info_.FirstFrameTimeStamp() + nextAudio_++ * kAudioRecordMicros;
  return AppendAudioRecord(voice_, frame.data, error);
}
