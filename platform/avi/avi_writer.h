// Writer of AVI files: RIFF with the hdrl list (main header, one stream list
// per stream), the movi list of chunks and an idx1 index with key flags.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/avi/avi_api.h"

class CAviWriter {
 public:
  CAviWriter() = default;
  ~CAviWriter();
  CAviWriter(const CAviWriter&) = delete;
  CAviWriter& operator=(const CAviWriter&) = delete;

  bool Open(const std::string& path);
  void SetIndex(bool on) { index_ = on; }
  bool SetVideo(uint32_t width, uint32_t height, const AviVideoExtra& extra);
  bool SetAudio(uint32_t formatTag, uint32_t channels, uint32_t samplesPerSecond,
                uint32_t averageBytesPerSecond, uint32_t blockAlign);
  bool SetStart(uint32_t startMs);
  bool WriteHeader(bool infoStream);
  bool WriteFrame(std::span<const uint8_t> data, int kind, bool key);
  bool Close();

 private:
  struct IndexEntry {
    uint32_t id;
    uint32_t flags;
    uint32_t offset;
    uint32_t size;
  };

  std::vector<uint8_t> BuildHeader();
  bool Write(std::span<const uint8_t> bytes);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool index_ = false;
  bool headerWritten_ = false;
  bool hasVideo_ = false, hasAudio_ = false, hasInfo_ = false;
  uint32_t width_ = 0, height_ = 0;
  AviVideoExtra video_{};
  uint32_t audioTag_ = 0, audioChannels_ = 0, audioRate_ = 0, audioBytesPerSecond_ = 0,
           audioBlock_ = 0;
  uint32_t startMs_ = 0;
  int audioStream_ = -1, infoStream_ = -1;
  uint64_t moviStart_ = 0;  // file offset of the "movi" code
  uint32_t videoFrames_ = 0, audioBytes_ = 0, infoFrames_ = 0, largest_ = 0;
  // File offsets of the size and count fields patched at the end.
  size_t totalFramesAt_ = 0, bufferAt_ = 0, videoLengthAt_ = 0, audioLengthAt_ = 0,
         infoLengthAt_ = 0;
  size_t moviSizeAt_ = 0;
  std::vector<IndexEntry> entries_;
};
