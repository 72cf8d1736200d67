// Writes every recording of one period: each channel on a thread of its own,
// and each multi-channel file on another that merges the channels' lanes. The
// slots keep the channels that encode at once to the number of workers.
#pragma once

#include <string>
#include <vector>

#include "tools/medium/encode_slots.h"
#include "tools/medium/medium_generator.h"

// What a thread that writes a part of a medium hands back.
struct WrittenPart {
  bool written = false;
  std::string error;  // when not written
  std::vector<GeneratedRecording> recordings;
};

// False with the first failed part's error when one failed.
bool AllWritten(const std::vector<WrittenPart>& parts, std::string* error);
// Moves the parts' recordings, in order, to the end of recordings.
void AppendRecordings(std::vector<WrittenPart>& parts, std::vector<GeneratedRecording>& recordings);

// period describes the period with channel 0. Appends the recordings in a
// fixed order: each channel's single-channel ones, channel by channel, then
// the multi-channel files' channels.
bool WritePeriod(const MediumOptions& options, const RecordingInfo& period,
                 const std::string& dayFolder, CEncodeSlots& slots,
                 std::vector<GeneratedRecording>& recordings, std::string* error);
