// What the sample-medium generator writes: its size, picture and formats.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/frame_limits.h"
#include "platform/core/win_types.h"

// How far key frames may be filled: every format's reader takes a frame of
// kMaxFrameBytes whole, and this leaves room for the framing that a format
// stores with the picture (the ".h264" video header and info block: 68 bytes).
constexpr int kMaxKeyFrameBytes = static_cast<int>(kMaxFrameBytes) - 4096;

// What a recorder writes about itself, where its format keeps it (".264"):
// the names a program shows beside the pictures. Empty texts keep the
// generator's own.
struct DeviceTexts {
  std::string driver;
  std::string vehicle;
  std::string firstInput;  // the name of input 1
};

struct MediumOptions {
  std::string root;  // folder that receives the day folders
  int channels = 4;  // 1-16; at most 10 for formats that name the channel by one digit
  int seconds = 60;  // length of each recording
  int periods = 2;   // recording periods; every second one is an alarm recording
  int width = 352;
  int height = 288;
  int fps = 25;  // 1-60
  // Camera-like content (a detailed moving scene with noise, near 2 Mbit/s
  // at 704x576 and 25 fps, in proportion at other sizes) in place of the
  // test picture.
  bool realistic = false;
  // Key frames are filled up to this many bytes with filler data, as a
  // constant-rate camera's encoder fills them; 0 leaves them as encoded.
  // At most kMaxKeyFrameBytes, which every format's reader takes whole.
  int keyFrameBytes = 0;
  // Start of the first period (UTC); periods follow each other a minute apart
  // after the end of the previous one.
  SYSTEMTIME start{2013, 5, 1, 6, 10, 0, 0, 0};
  std::vector<std::string> formats{"grec", "h264"};
  std::string password;   // ".264" recordings are encrypted with it when set
  std::string eventLogs;  // device event logs beside the recordings: "", "tesk" or "pellam"
  DeviceTexts texts;
  // Channel c's first frame comes startOffsetsMs[c] ms after its period's
  // start, as on devices whose cameras start one after another; channels
  // without an entry start at once.
  std::vector<int> startOffsetsMs;
  // How many channels encode at once; 0 for one per processor. The medium is
  // the same whatever the number.
  int jobs = 0;
};

// The small medium the program's tests play: ".264" recordings of 176x144
// pictures, quick to write and to decode.
inline MediumOptions SmallMediumOptions(std::string root, int channels, int seconds, int periods) {
  MediumOptions options;
  options.root = std::move(root);
  options.channels = channels;
  options.seconds = seconds;
  options.periods = periods;
  options.width = 176;
  options.height = 144;
  options.formats = {"264"};
  return options;
}

// The start offset of one channel in ms.
int StartOffsetMs(const MediumOptions& options, int channel);

// Empty when the options can be used, else what is wrong with them.
std::string ValidateOptions(const MediumOptions& options);
