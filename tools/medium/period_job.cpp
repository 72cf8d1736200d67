/*
 * Runs the threads of one period and collects what they wrote. Each channel thread encodes its
 * content and feeds one CFrameQueue lane per multi-channel file, while each file thread reads the
 * lanes of all channels and merges them. Both kinds run at the same time and report into
 * WrittenPart elements of their own. WritePeriod joins them all before it looks at errors or moves
 * the recordings out.
 */
#include "tools/medium/period_job.h"

#include <memory>
#include <thread>

#include "tools/medium/channel_writer.h"
#include "tools/medium/period_writer.h"
#include "tools/medium/writer_registry.h"

namespace {

// One lane of every channel for one multi-channel file.
struct MultiChannelFile {
  std::string format;
  VoiceCodec voice;
  // Indexed by channel. The pointers keep each queue at a fixed address while this vector grows or
  // the struct is moved, so the raw pointers handed to threads stay valid.
  std::vector<std::unique_ptr<CFrameQueue>> lanes;

  std::vector<CFrameQueue*> Lanes() const {
    std::vector<CFrameQueue*> frames;
    for (const auto& lane : lanes) frames.push_back(lane.get());
    return frames;
  }
};

std::vector<MultiChannelFile> MultiChannelFiles(const MediumOptions& options) {
  std::vector<MultiChannelFile> files;
  for (const std::string& format : options.formats) {
    // Formats without a multi-channel writer get no entry here. This writer only tells the voice
    // coding; MergeChannels creates the one that writes.
    if (const auto writer = CreateMultiChannelWriter(format)) {
      MultiChannelFile& file = files.emplace_back(MultiChannelFile{format, writer->Voice(), {}});
      for (int channel = 0; channel < options.channels; ++channel)
        file.lanes.push_back(std::make_unique<CFrameQueue>());
    }
  }
  return files;
}

std::vector<ChannelLane> LanesOfChannel(const std::vector<MultiChannelFile>& files, int channel) {
  std::vector<ChannelLane> lanes;
  for (const MultiChannelFile& file : files)
    lanes.push_back({file.voice, file.lanes[channel].get()});
  return lanes;
}

}  // namespace

bool AllWritten(const std::vector<WrittenPart>& parts, std::string* error) {
  // An empty list counts as written, which is the case for fileParts when no multi-channel format
  // was chosen.
  for (const WrittenPart& part : parts) {
    if (!part.written) {
      *error = part.error;
      return false;
    }
  }
  return true;
}

void AppendRecordings(std::vector<WrittenPart>& parts,
                      std::vector<GeneratedRecording>& recordings) {
  for (WrittenPart& part : parts) {
    for (GeneratedRecording& r : part.recordings) recordings.push_back(std::move(r));
  }
}

bool WritePeriod(const MediumOptions& options, const RecordingInfo& period,
                 const std::string& dayFolder, CEncodeSlots& slots,
                 std::vector<GeneratedRecording>& recordings, std::string* error) {
  const std::vector<MultiChannelFile> files = MultiChannelFiles(options);
  // Both vectors get their full size before any thread starts, because the threads keep references
  // to their elements.
  std::vector<WrittenPart> channelParts(options.channels), fileParts(files.size());
  std::vector<std::thread> threads;
  for (int channel = 0; channel < options.channels; ++channel) {
    RecordingInfo info = period;
    info.channel = channel;
    info.startOffsetMs = StartOffsetMs(options, channel);
    // info and lanes are copied into the thread since they end with this pass of the loop; what is
    // captured by reference lives until the join below.
    threads.emplace_back([&, info, lanes = LanesOfChannel(files, channel)] {
      WrittenPart& part = channelParts[info.channel];
      part.written =
          WriteChannel(options, info, dayFolder, lanes, slots, part.recordings, &part.error);
    });
  }
  for (size_t i = 0; i < files.size(); ++i) {
    // i is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, i] {
      WrittenPart& part = fileParts[i];
      part.written = WritePeriodFile(files[i].format, period, files[i].Lanes(), dayFolder,
                                     part.recordings, &part.error, options.startOffsetsMs);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // A file's error comes first: a channel that fails passes its error on to
  // the files it feeds, and stops with a lesser one when a file fails.
  if (!AllWritten(fileParts, error) || !AllWritten(channelParts, error)) return false;
  AppendRecordings(channelParts, recordings);
  AppendRecordings(fileParts, recordings);
  return true;
}
