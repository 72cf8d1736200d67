#include "tools/medium/channel_writer.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "tools/medium/channel_source.h"
#include "tools/medium/writer_registry.h"

namespace {

struct OpenRecording {
  std::unique_ptr<CMediumWriter> writer;
  GeneratedRecording record;
};

// The outputs that share one sound coding.
struct VoiceGroup {
  VoiceCodec voice;
  std::vector<OpenRecording*> outputs;
  std::vector<CFrameQueue*> lanes;
  std::unique_ptr<CVoiceEncoder> encoder;  // null for the channel source's own coding
};

struct QueuedFrame {
  CFrameQueue* lane;
  MediumFrame frame;
};

// The group of voice, added when missing; the first group takes the channel
// source's own coding, every further one encodes its sound beside.
VoiceGroup* GroupOf(std::vector<VoiceGroup>& groups, VoiceCodec voice, int channel,
                    std::string* error) {
  auto group = std::find_if(groups.begin(), groups.end(),
                            [&](const VoiceGroup& g) { return g.voice == voice; });
  if (group != groups.end()) return &*group;
  VoiceGroup& added = groups.emplace_back(VoiceGroup{voice, {}, {}, nullptr});
  if (groups.size() > 1) {
    added.encoder = std::make_unique<CVoiceEncoder>();
    if (!added.encoder->Open(voice, channel, error)) return nullptr;
  }
  return &added;
}

// Writes one frame, in each group's sound coding, to the recordings and sets
// aside its copies for the lanes.
bool HandOut(const MediumFrame& frame, std::vector<VoiceGroup>& groups,
             std::vector<QueuedFrame>& queued, std::string* error) {
  MediumFrame voiced;
  for (VoiceGroup& group : groups) {
    const MediumFrame* written = &frame;
    if (group.encoder && frame.kind == MediumFrame::Kind::kAudio) {
      voiced.kind = frame.kind;
      voiced.timeStamp = frame.timeStamp;
      voiced.data.clear();
      if (!AppendAudioRecord(*group.encoder, voiced.data, error)) return false;
      written = &voiced;
    }
    for (OpenRecording* out : group.outputs) {
      if (!out->writer->Write(*written, error)) return false;
      out->record.Count(*written);
    }
    for (CFrameQueue* lane : group.lanes) queued.push_back({lane, *written});
  }
  return true;
}

// Encodes the channel once and hands its frames to every output. A lane
// whose file waits for its other channels is fed with no slot held, so that
// those channels can go on.
bool EncodeInto(const RecordingInfo& info, std::vector<VoiceGroup>& groups, CEncodeSlots& slots,
                std::string* error) {
  CChannelSource source;
  {
    const CEncodeSlots::Hold hold(slots);
    if (!source.Open(info, error)) return false;
  }
  MediumFrame frame;
  std::vector<QueuedFrame> queued;
  for (;;) {
    queued.clear();
    {
      const CEncodeSlots::Hold hold(slots);
      if (!source.Next(frame, error)) return error->empty();
      if (!HandOut(frame, groups, queued, error)) return false;
    }
    for (QueuedFrame& q : queued) {
      if (!q.lane->Push(std::move(q.frame))) {
        *error = "a multi-channel file of the period failed";
        return false;
      }
    }
  }
}

bool WriteOutputs(const MediumOptions& options, const RecordingInfo& info,
                  const std::string& dayFolder, const std::vector<ChannelLane>& lanes,
                  CEncodeSlots& slots, std::vector<GeneratedRecording>& recordings,
                  std::string* error) {
  std::vector<OpenRecording> outputs;
  outputs.reserve(options.formats.size());  // the groups point into it
  for (const std::string& format : options.formats) {
    OpenRecording out{CreateMediumWriter(format), {}};
    if (!out.writer) continue;  // a multi-channel format: a lane
    out.record.format = format;
    out.record.info = info;
    out.record.info.voice = out.writer->Voice(info.channel);
    out.record.path = dayFolder + out.writer->FileName(info);
    if (!out.writer->Begin(out.record.path, out.record.info, error)) return false;
    outputs.push_back(std::move(out));
  }
  std::vector<VoiceGroup> groups;
  for (OpenRecording& out : outputs) {
    VoiceGroup* group = GroupOf(groups, out.record.info.voice, info.channel, error);
    if (!group) return false;
    group->outputs.push_back(&out);
  }
  for (const ChannelLane& lane : lanes) {
    VoiceGroup* group = GroupOf(groups, lane.voice, info.channel, error);
    if (!group) return false;
    group->lanes.push_back(lane.frames);
  }
  if (groups.empty()) return true;
  RecordingInfo sourceInfo = info;
  sourceInfo.voice = groups.front().voice;
  if (!EncodeInto(sourceInfo, groups, slots, error)) return false;
  for (OpenRecording& out : outputs) {
    if (!out.writer->Finish(error)) return false;
    recordings.push_back(std::move(out.record));
  }
  return true;
}

}  // namespace

bool WriteChannel(const MediumOptions& options, const RecordingInfo& info,
                  const std::string& dayFolder, const std::vector<ChannelLane>& lanes,
                  CEncodeSlots& slots, std::vector<GeneratedRecording>& recordings,
                  std::string* error) {
  const bool written = WriteOutputs(options, info, dayFolder, lanes, slots, recordings, error);
  for (const ChannelLane& lane : lanes) lane.frames->Finish(written ? std::string() : *error);
  return written;
}
