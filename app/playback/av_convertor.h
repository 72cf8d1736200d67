// The program's hold on one conversion of the engine: a channel group
// converted into one AVI file on an engine thread. Opening asks for a
// password like CKamuer when the group is encrypted.
#pragma once

#include <span>
#include <string>

#include "engine/kamu_convert.h"

class CAVConvertor {
 public:
  CAVConvertor() = default;
  // Stops and closes the conversion.
  virtual ~CAVConvertor();
  CAVConvertor(const CAVConvertor&) = delete;
  CAVConvertor& operator=(const CAVConvertor&) = delete;

  // codec 1 re-encodes a mosaic as MPEG-4, 0 copies channel 0's H.264;
  // widths and heights receive each channel's picture size (one slot per
  // path). 0 opened, 1 failed, 2 cancelled or no password (see CKamuer).
  int OpenConvert(const char* pluginName, std::span<const std::string> paths,
                  std::span<const int> channels, int codec, int audioChannel, std::span<int> widths,
                  std::span<int> heights, bool promptAllowed = true);
  void CloseConvert();
  bool IsOpen() const { return convert_ != nullptr; }

  // callback runs on the conversion thread.
  bool SetConvertCallback(void* user, ConvertCallback callback);
  bool StartConvert(const std::string& path, int startMs, int endMs, int extra = 0);
  bool StopConvert();
  // flags: one switch per channel from channel 0 (see CKamuer).
  bool SetConvertColourParams(std::span<const int> flags, int saturation, int hue, int brightness,
                              int contrast);

 private:
  CAVConvert* convert_ = nullptr;
  int channelCount_ = 0;
};
