// Helpers of the format plug-ins' tests: tiny generated media, reading a
// whole recording through the exports, and checks with tools nobody here wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "plugins/framework/fenu_exports.h"
#include "plugins/framework/info_block.h"
#include "tools/medium/medium_generator.h"

namespace plugin_test {

// A copy of what one read call returned. It owns its bytes, so it stays usable after later reads
// and after the handle is closed; without an info record, info stays empty and infoTimeStamp 0.
struct ReadFrame {
  uint32_t type;
  uint64_t timeStamp;
  std::vector<uint8_t> data;
  bool hasInfo = false;  // the read also filled the info record
  std::vector<uint8_t> info;
  uint64_t infoTimeStamp = 0;
};

// Two channels, two periods (normal, alarm) of two seconds at 176x144.
inline MediumResult MakeTinyMedium(const std::string& root, const std::string& format) {
  // The number of periods is not set here, so it comes from the defaults of MediumOptions.
  MediumOptions options;
  options.root = root;
  options.channels = 2;
  options.seconds = 2;
  options.width = 176;
  options.height = 144;
  options.formats = {format};
  MediumResult result;
  std::string error;
  // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
  // returns a value. After a failure the caller still gets the result as it stands.
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  return result;
}

// One small recording (one channel, one period, 64 x 48) of the format;
// its path.
inline std::string MakeOneRecording(const std::string& root, const std::string& format, int seconds,
                                    int fps) {
  MediumOptions options;
  options.root = root;
  options.channels = 1;
  options.periods = 1;
  options.seconds = seconds;
  options.fps = fps;
  options.width = 64;
  options.height = 48;
  options.formats = {format};
  MediumResult result;
  std::string error;
  EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
  // front() on an empty vector is undefined, so a generator that made nothing yields an empty
  // path.
  return result.recordings.empty() ? std::string() : result.recordings.front().path;
}

// Reads from the handle's present position, without rewinding, until a read returns nonzero or
// limit frames are held. The end of the recording and a read error look the same to the caller,
// who should check the number of frames where that matters.
inline std::vector<ReadFrame> ReadAll(FENU_HANDLE handle, size_t limit = 100000) {
  std::vector<ReadFrame> frames;
  FrameRecord frame{}, info{};
  while (frames.size() < limit && FENU_FEReadFrame(handle, &frame, &info) == 0) {
    ReadFrame f;
    f.type = frame.type;
    f.timeStamp = frame.timeStamp;
    // Copied at once, since the record only points at the bytes and the next read may reuse them.
    f.data.assign(frame.data, frame.data + frame.length);
    // A length of 0 is the sign that this read brought no info.
    if (info.length) {
      f.hasInfo = true;
      f.info.assign(info.data, info.data + info.length);
      f.infoTimeStamp = info.timeStamp;
      EXPECT_EQ(info.type, kFrameInfo);
    }
    frames.push_back(std::move(f));
    // Both records are zeroed before the next read; otherwise an info length left from this frame
    // could make the next one seem to have info too.
    frame = FrameRecord{};
    info = FrameRecord{};
  }
  return frames;
}

// Opens, reads everything and closes. The handle starts as null, so a failed open is noticed below
// and gives an empty list besides the failed expectation.
inline std::vector<ReadFrame> ReadFile(const std::string& path) {
  FENU_HANDLE handle = nullptr;
  EXPECT_EQ(FENU_FEOpenFile(path.c_str(), 0, nullptr, 0, 0, &handle), 0) << path;
  if (!handle) return {};
  std::vector<ReadFrame> frames = ReadAll(handle);
  FENU_FECloseFile(handle);
  return frames;
}

// Each comparison adds 0 or 1.
inline size_t CountType(const std::vector<ReadFrame>& frames, uint32_t type) {
  size_t n = 0;
  for (const ReadFrame& f : frames) n += f.type == type;
  return n;
}

// The stream buffer iterators take every byte, white space included. A file that cannot be opened
// gives an empty vector.
inline std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file; truncating keeps no tail of a longer former content.
inline void Spit(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Runs the command through the shell and returns its standard output alone. The exit status is
// dropped, so a command that fails silently looks like one with nothing to say.
inline std::string RunOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // A line longer than 255 characters arrives in several pieces, which the appending joins
    // again.
    char line[256];
    while (fgets(line, sizeof(line), pipe)) output += line;
    pclose(pipe);
  }
  return output;
}

// Number of pictures ffprobe decodes from the video frames as one Annex B stream.
inline int DecodedPictures(const std::vector<ReadFrame>& frames, const std::string& path) {
  std::vector<uint8_t> stream;
  for (const ReadFrame& f : frames) {
    // Types up to kFrameVideo count as video; other frames would break the elementary stream.
    if (f.type <= kFrameVideo) stream.insert(stream.end(), f.data.begin(), f.data.end());
  }
  // The stream is written to path, replacing what was there, and stays there afterwards.
  Spit(path, stream);
  const std::string out = RunOutput(
      "ffprobe -v error -f h264 -count_frames -select_streams v:0 "
      "-show_entries stream=nb_read_frames -of csv=p=0 '" +
      path + "'");
  // Empty or non-numeric output becomes 0, so a missing ffprobe shows up as no decoded pictures.
  return std::atoi(out.c_str());
}

// Names the shared library exports.
inline std::set<std::string> ExportedNames(const std::string& library) {
  std::set<std::string> names;
  // nm prints one symbol to a line, with the name last; -D limits the list to dynamic symbols and
  // --defined-only drops the imports.
  const std::string out = RunOutput("nm -D --defined-only '" + library + "'");
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    // The last line may lack a newline; end then becomes the output's size and the loop stops
    // after it.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
    start = end + 1;
  }
  return names;
}

// Built on the first call and kept for the whole run, so the reference stays valid. Tests compare
// it for equality, so an export added to the plug-ins has to be added here too.
inline const std::set<std::string>& ContractNames() {
  static const std::set<std::string> names = {"FENU_Initialize",
                                              "FENU_UnInitialize",
                                              "FENU_SearchDay",
                                              "FENU_SearchFile",
                                              "FENU_SearchMatchFile",
                                              "FENU_SearchEvent",
                                              "FENU_CheckFileName",
                                              "FENU_CheckFile",
                                              "FENU_CheckFolder",
                                              "FENU_FEOpenFile",
                                              "FENU_FECloseFile",
                                              "FENU_FEGetWaveFormat",
                                              "FENU_FEGetFileInfo",
                                              "FENU_FEGetIOName",
                                              "FENU_FEGetTerminalInfo",
                                              "FENU_FESeekBegin",
                                              "FENU_FEReadFrame",
                                              "FENU_FESeekIFrame",
                                              "FENU_FESeekIFrameAndGetPts",
                                              "FENU_FEBackwardIFrame",
                                              "FENU_FEForwardIFrame",
                                              "FENU_CheckWaterMark"};
  return names;
}

// Callback for the set searches: user must point to a vector of exactly this record type, as the
// cast is unchecked. The record is copied.
inline int CollectSet(const ChannelSetRecord* set, void* user) {
  static_cast<std::vector<ChannelSetRecord>*>(user)->push_back(*set);
  return 0;
}

// The same for day records, with a vector of DayRecord behind user.
inline int CollectDay(const DayRecord* day, void* user) {
  static_cast<std::vector<DayRecord>*>(user)->push_back(*day);
  return 0;
}

// Takes the GPS record straight after the 4-byte block header, or zeros when the block is too
// short. The flags are not consulted: a block of sensor and status is long enough to pass too, so
// use it only on blocks known to carry GPS.
inline GpsRecord GpsOf(const std::vector<uint8_t>& block) {
  GpsRecord gps{};
  if (block.size() >= 4 + sizeof(GpsRecord)) std::memcpy(&gps, block.data() + 4, sizeof(gps));
  return gps;
}

}  // namespace plugin_test
