// What the ffmpeg CLI finds in a file that the engine wrote.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/tests/shell_output.h"

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Everything ffmpeg reports while it decodes the whole file; empty for a
// clean file.
inline std::string DecodeErrors(const std::string& path) {
  return Shell("ffmpeg -nostdin -v error -i " + Quote(path) + " -f null - 2>&1");
}

// The raw video packets of a file, concatenated.
inline std::string VideoBytes(const std::string& path) {
  return Shell("ffmpeg -nostdin -v error -i " + Quote(path) + " -map 0:v -c copy -f data -");
}

// The video frames ffprobe decodes from the file's first video stream.
inline int DecodedVideoFrames(const std::string& path) {
  return std::atoi(Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                         "stream=nb_read_frames -of csv=p=0 " +
                         Quote(path))
                       .c_str());
}
