// Writes the one file of a period in a multi-channel format: every channel is
// encoded at once and the frames go to the writer merged in time order.
#pragma once

#include <string>
#include <vector>

#include "tools/medium/medium_generator.h"

// Appends one record per channel of the file (all with the file's path) to
// recordings. Info frames come from channel 0 only: a vehicle has one GPS.
// Channel c starts startOffsetsMs[c] ms after the period (0 without an entry).
bool WritePeriodFile(const std::string& format, const RecordingInfo& period, int channels,
                     const std::string& dayFolder, std::vector<GeneratedRecording>& recordings,
                     std::string* error, const std::vector<int>& startOffsetsMs = {});
