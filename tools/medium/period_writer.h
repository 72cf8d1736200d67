// Writes the one file of a period in a multi-channel format: the frames of
// every channel, each channel encoded by its own writer, go to the file
// merged in time order.
#pragma once

#include <string>
#include <vector>

#include "tools/medium/frame_queue.h"
#include "tools/medium/medium_generator.h"

// channelFrames holds one lane a channel. Appends one record per channel of
// the file (all with the file's path) to recordings. Info frames come from
// channel 0 only: a vehicle has one GPS. Channel c starts startOffsetsMs[c] ms
// after the period (0 without an entry). Gives up every lane on a failure.
bool WritePeriodFile(const std::string& format, const RecordingInfo& period,
                     const std::vector<CFrameQueue*>& channelFrames, const std::string& dayFolder,
                     std::vector<GeneratedRecording>& recordings, std::string* error,
                     const std::vector<int>& startOffsetsMs = {});
