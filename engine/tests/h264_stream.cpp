/*
 * Shells out to ffmpeg to write an Annex B file and to decode it again, and cuts the same file
 * into frames in memory. The functions share nothing but the file's path, so MakeH264File must
 * succeed before ReadFrames or ReferenceLuma is given it. B-frames are off, so coding order is
 * display order and frame n of ReadFrames belongs to plane n of ReferenceLuma.
 */
#include "engine/tests/h264_stream.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

bool MakeH264File(const std::string& path, int width, int height, int frames, int gop) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  return RunCommand("ffmpeg -loglevel error -y -f lavfi -i testsrc=size=" + size +
                    ":rate=25 -frames:v " + std::to_string(frames) +
                    " -c:v libx264 -preset veryfast -bf 0 -g " + std::to_string(gop) +
                    " -pix_fmt yuv420p -x264-params aud=1 -f h264 '" + path + "'");
}

std::vector<TestFrame> ReadFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Every frame starts with 00 00 00 01 09 (the delimiter).
  std::vector<size_t> starts;
  // Adding to i instead of subtracting from size() keeps the unsigned bound from wrapping on files
  // under four bytes.
  for (size_t i = 0; i + 4 < data.size(); ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1 &&
        (data[i + 4] & 0x1F) == 9) {
      starts.push_back(i);
    }
  }
  std::vector<TestFrame> frames;
  for (size_t n = 0; n < starts.size(); ++n) {
    // The last frame runs to the file's end: starts 0 and 900 in 1500 bytes give 900 and 600.
    const size_t end = n + 1 < starts.size() ? starts[n + 1] : data.size();
    TestFrame frame;
    frame.bytes.assign(data.begin() + starts[n], data.begin() + end);
    for (size_t i = 0; i + 3 < frame.bytes.size(); ++i) {
      // Three bytes also match the tail of a four-byte start code; type 5 is an IDR slice (0x65 &
      // 0x1F).
      if (frame.bytes[i] == 0 && frame.bytes[i + 1] == 0 && frame.bytes[i + 2] == 1 &&
          (frame.bytes[i + 3] & 0x1F) == 5) {
        frame.key = true;
      }
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<std::vector<uint8_t>> ReferenceLuma(const std::string& path, int width, int height) {
  const std::string raw = path + ".yuv";
  std::vector<std::vector<uint8_t>> planes;
  if (!RunCommand("ffmpeg -loglevel error -y -i '" + path + "' -f rawvideo -pix_fmt yuv420p '" +
                  raw + "'")) {
    return planes;
  }
  std::ifstream in(raw, std::ios::binary);
  const size_t luma = static_cast<size_t>(width) * height;
  const size_t frame = luma + 2 * (static_cast<size_t>(width / 2) * (height / 2));
  std::vector<uint8_t> buffer(frame);
  // A short read fails the stream, so a partial last picture is dropped.
  while (in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(frame))) {
    planes.emplace_back(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(luma));
  }
  return planes;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "engine-XXXXXX").string();
  // mkdtemp fills in the X's in place; on failure path_ stays empty and the destructor removes
  // nothing.
  if (mkdtemp(pattern.data())) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}
