// H.264 test streams made by the ffmpeg CLI (libx264) in a temporary folder,
// cut into whole frames, and reference decodes of them by the CLI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TestFrame {
  std::vector<uint8_t> bytes;
  bool key = false;
};

// Runs a shell command line built from fixed parts; true on exit status 0.
bool RunCommand(const std::string& command);

// Encodes frames of the "testsrc" pattern at width x height into an
// Annex B file with an access-unit delimiter before every frame.
bool MakeH264File(const std::string& path, int width, int height, int frames, int gop);

// The file's frames, cut at the access-unit delimiters.
std::vector<TestFrame> ReadFrames(const std::string& path);

// Y planes of every picture of the file, decoded by the CLI.
std::vector<std::vector<uint8_t>> ReferenceLuma(const std::string& path, int width, int height);

// A private temporary folder for one test, removed by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
