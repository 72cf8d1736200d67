/*
 * Reads frames through the plug-in's exports into copies the tests own, and builds small
 * recordings for them to read. ReadAllFrames repeats ReadOne until it sees type 99, which stands
 * for any failed read, the end of the file included. WriteTinyAsf sets stream parameters and the
 * user block before writing begins, then writes the frames in the order given.
 */
#include "plugins/asfavi/tests/asfavi_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/asf/asf_api.h"

namespace fs = std::filesystem;

ReadFrameCopy ReadOne(FENU_HANDLE handle) {
  FrameRecord frame{}, info{};
  if (FENU_FEReadFrame(handle, &frame, &info) != 0) return ReadFrameCopy{0, 99, 0, {}};
  // The bytes are copied so that the result does not depend on the reader's buffer during later
  // reads.
  return ReadFrameCopy{frame.timeStamp, frame.type, frame.audioHint,
                       std::vector<uint8_t>(frame.data, frame.data + frame.length)};
}

std::vector<ReadFrameCopy> ReadAllFrames(FENU_HANDLE handle) {
  std::vector<ReadFrameCopy> frames;
  for (ReadFrameCopy f = ReadOne(handle); f.type != 99; f = ReadOne(handle))
    frames.push_back(std::move(f));
  return frames;
}

void WriteTinyAsf(const fs::path& path, const std::vector<uint8_t>& userBlock,
                  const std::vector<TinyFrame>& frames) {
  ASF_HANDLE w = nullptr;
  if (ASF_CreateWriter(&w, path.c_str()) != 0) std::abort();
  int video, audio, info;
  const AsfVideoParams vp{64, 48, 0x34363248, 25, {}};
  const AsfAudioParams ap{0x45, 1, 8000, 4, 104};
  // The streams are added in the order that TinyFrame::stream numbers them: video 1, audio 2, info
  // 3.
  ASF_SetVideoStreamParams(w, &video, &vp);
  ASF_SetAudioStreamParams(w, &audio, &ap);
  ASF_SetBinaryStreamParams(w, &info, 0, 0);
  if (!userBlock.empty())
    ASF_SetUserBlock(w, userBlock.data(), static_cast<uint32_t>(userBlock.size()));
  ASF_BeginWriting(w);
  for (const TinyFrame& f : frames) {
    ASF_WriteFrame(w, f.stream, f.timeMs, f.data.data(), static_cast<uint32_t>(f.data.size()),
                   f.key);
  }
  ASF_EndWriting(w);
  ASF_Fd(w);
  ASF_DestroyWriter(w);
}

std::vector<uint8_t> KeyFrameBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  const uint8_t head[5] = {0, 0, 0, 1, 0x65};
  // For n below 5 the start is cut to n bytes, and n = 0 gives an empty frame.
  for (size_t i = 0; i < std::min<size_t>(5, n); ++i) bytes[i] = head[i];
  return bytes;
}

std::string RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  // A failed popen leaves the pipe null and gives an empty string.
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof(buffer), pipe.get())) > 0;)
    out.append(buffer, n);
  return out;
}

fs::path TestFolder(const std::string& name) {
  const fs::path folder = fs::path(std::getenv("HOME")) / name;
  // Files from an earlier run stay in the folder.
  fs::create_directories(folder);
  return folder;
}
