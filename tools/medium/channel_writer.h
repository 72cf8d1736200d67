// Writes one channel of one period: its content is encoded once and handed to
// the channel's recording in every single-channel format and to its lane of
// every multi-channel file of the period, each in the sound coding its
// format declares.
#pragma once

#include <string>
#include <vector>

#include "tools/medium/encode_slots.h"
#include "tools/medium/frame_queue.h"
#include "tools/medium/medium_generator.h"

// The channel's frames for one multi-channel file, in that file's coding.
struct ChannelLane {
  VoiceCodec voice;
  CFrameQueue* frames;
};

// Appends the channel's single-channel recordings to recordings. Every lane
// is finished, with the error when the channel stops.
bool WriteChannel(const MediumOptions& options, const RecordingInfo& info,
                  const std::string& dayFolder, const std::vector<ChannelLane>& lanes,
                  CEncodeSlots& slots, std::vector<GeneratedRecording>& recordings,
                  std::string* error);
