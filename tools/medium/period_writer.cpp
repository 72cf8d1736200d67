/*
 * Merges the lanes of a period's channels into one file. MergeChannels holds one waiting frame per
 * lane, writes the earliest of them and refills that lane until all lanes have ended. This gives
 * time order as long as each lane is itself in time order. WritePeriodFile wraps the merge so that
 * every failure, wherever it occurs, gives up all lanes.
 */
#include "tools/medium/period_writer.h"

#include <memory>

#include "tools/medium/writer_registry.h"

namespace {

struct Lane {
  CFrameQueue* source = nullptr;
  MediumFrame next;
  // True while next holds a frame not yet handled; false once the source has ended or failed.
  bool pending = false;
  GeneratedRecording record;
};

// The next frame of the lane; false only on a failure.
bool Advance(Lane& lane, std::string* error) {
  // Next returns false both at the end and on a failure, and only the error text tells them apart.
  // The text must therefore be empty on entry.
  lane.pending = lane.source->Next(lane.next, error);
  return lane.pending || error->empty();
}

Lane* Earliest(std::vector<std::unique_ptr<Lane>>& lanes) {
  Lane* earliest = nullptr;
  for (auto& lane : lanes) {
    // The strict comparison lets the lower channel go first on equal times: waiting frames at 100,
    // 100 and 90 leave in the order channel 2, 0, 1.
    if (lane->pending && (!earliest || lane->next.timeStamp < earliest->next.timeStamp))
      earliest = lane.get();
  }
  return earliest;
}

bool MergeChannels(const std::string& format, const RecordingInfo& period,
                   const std::vector<CFrameQueue*>& channelFrames, const std::string& dayFolder,
                   std::vector<GeneratedRecording>& recordings, std::string* error,
                   const std::vector<int>& startOffsetsMs) {
  const int channels = static_cast<int>(channelFrames.size());
  std::unique_ptr<CMultiChannelWriter> writer = CreateMultiChannelWriter(format);
  const std::string path = dayFolder + writer->FileName(period, channels);
  if (!writer->Begin(path, period, channels, error)) return false;
  std::vector<std::unique_ptr<Lane>> lanes;
  for (int channel = 0; channel < channels; ++channel) {
    auto lane = std::make_unique<Lane>();
    lane->source = channelFrames[channel];
    lane->record.format = format;
    lane->record.path = path;
    lane->record.info = period;
    lane->record.info.channel = channel;
    lane->record.info.voice = writer->Voice();
    if (channel < static_cast<int>(startOffsetsMs.size())) {
      lane->record.info.startOffsetMs = startOffsetsMs[channel];
    }
    // Each lane needs its first frame before merging starts, or Earliest would pass over the
    // channel.
    if (!Advance(*lane, error)) return false;
    lanes.push_back(std::move(lane));
  }
  while (Lane* lane = Earliest(lanes)) {
    const int channel = lane->record.info.channel;
    // Info frames of other channels are neither written nor counted, but their lane still advances
    // below; otherwise the same frame would be picked forever.
    if (lane->next.kind != MediumFrame::Kind::kInfo || channel == 0) {
      if (!writer->Write(channel, lane->next, error)) return false;
      lane->record.Count(lane->next);
    }
    if (!Advance(*lane, error)) return false;
  }
  if (!writer->Finish(error)) return false;
  // Records are handed over only after Finish succeeds, so a failed file adds none.
  for (auto& lane : lanes) recordings.push_back(std::move(lane->record));
  return true;
}

}  // namespace

bool WritePeriodFile(const std::string& format, const RecordingInfo& period,
                     const std::vector<CFrameQueue*>& channelFrames, const std::string& dayFolder,
                     std::vector<GeneratedRecording>& recordings, std::string* error,
                     const std::vector<int>& startOffsetsMs) {
  if (MergeChannels(format, period, channelFrames, dayFolder, recordings, error, startOffsetsMs))
    return true;
  // Tells the channels feeding these lanes that nobody will read on, so that they can stop.
  for (CFrameQueue* frames : channelFrames) frames->GiveUp();
  return false;
}
