// The sample-medium generator: day folders of recordings of every chosen
// format, one recording per channel and period.
#pragma once

#include <string>
#include <vector>

#include "tools/medium/medium_options.h"
#include "tools/medium/medium_writer.h"

struct GeneratedRecording {
  std::string format;
  std::string path;
  RecordingInfo info;
  int videoFrames = 0;
  int keyFrames = 0;
  int audioRecords = 0;
  int infoFrames = 0;
  uint64_t lastVideoTimeStamp = 0;

  // Adds one written frame to the counts.
  void Count(const MediumFrame& frame);
};

struct MediumResult {
  std::vector<std::string> dayFolders;  // full paths, ending with '/'
  std::vector<GeneratedRecording> recordings;
};

// Writes the medium under options.root (created when missing). False with
// error set on bad options or a failed write.
bool GenerateMedium(const MediumOptions& options, MediumResult& result, std::string* error);
