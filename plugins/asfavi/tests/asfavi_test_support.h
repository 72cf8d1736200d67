// Helpers of the plug-in's tests: frames read through the exports, small
// hand-made ".264" files and shell commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/framework/fenu_exports.h"

struct ReadFrameCopy {
  uint64_t timeStamp;
  uint32_t type;
  uint32_t audioHint;
  std::vector<uint8_t> data;
};

// Every frame the handle reads from where it stands.
std::vector<ReadFrameCopy> ReadAllFrames(FENU_HANDLE handle);
ReadFrameCopy ReadOne(FENU_HANDLE handle);

struct TinyFrame {
  int stream;  // 1 video, 2 audio, 3 info
  uint32_t timeMs;
  bool key;
  std::vector<uint8_t> data;
};

// A ".264" recording with the given user block (none when empty) and frames.
void WriteTinyAsf(const std::filesystem::path& path, const std::vector<uint8_t>& userBlock,
                  const std::vector<TinyFrame>& frames);
// A key frame of n bytes starting 00 00 00 01 65, the rest a pattern.
std::vector<uint8_t> KeyFrameBytes(size_t n);

// Output of a shell command (stdout).
std::string RunCommand(const std::string& command);
// Private folder of the test under HOME.
std::filesystem::path TestFolder(const std::string& name);
