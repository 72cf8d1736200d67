// ".avi" recordings of the devices, read through the AVI reader: video,
// audio and info frames (decoded into info blocks); start time and frame
// rate come from the file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/avi/avi_api.h"
#include "plugins/framework/frame_buffer.h"
#include "plugins/framework/rec_file.h"

class CFileAvi : public CRecFile {
 public:
  static constexpr size_t kInfoBufferSize = 204800;

  CFileAvi();
  ~CFileAvi() override;

  int Open(const char* path, int channel, const PasswordEntry* passwords, int count,
           int refuse) override;
  int Close() override;
  int SeekBegin() override;
  int ReadFrame(FrameRecord* frame, FrameRecord* info) override;
  int SeekIFrame(uint64_t timeStamp) override;
  // The next key frame.
  int BackwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  // Not offered by this format: 1.
  int ForwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  uint64_t SeekIFrameAndGetPts(uint64_t timeStamp) override;

 private:
  // What the library tells of a frame it read into the frame buffer.
  struct ReadFacts {
    uint32_t length = 0;
    int kind = -1;
    bool key = false;
    uint64_t timeStamp = 0;
  };
  // The next frame (with keyOnly: key frame) into the frame buffer, which
  // grows for it; false at the end or at a frame longer than kMaxFrameBytes.
  bool Fetch(bool keyOnly, ReadFacts& facts);
  int Read(bool keyOnly, FrameRecord* frame);
  uint64_t LastVideoTimeStamp(uint64_t firstTimeStamp);
  void Convert(const ReadFacts& facts, FrameRecord* frame);

  AVI_HANDLE handle_ = nullptr;
  CFrameBuffer frameBuffer_;
  std::vector<uint8_t> infoBuffer_;
  uint64_t lastVideoTimeStamp_ = 0;
};
