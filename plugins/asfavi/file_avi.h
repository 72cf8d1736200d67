// ".avi" recordings of the devices, read through the AVI reader: video,
// audio and info frames (decoded into info blocks); start time and frame
// rate come from the file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/avi/avi_api.h"
#include "plugins/framework/rec_file.h"

class CFileAvi : public CRecFile {
 public:
  static constexpr size_t kFrameBufferSize = 512000;
  static constexpr size_t kInfoBufferSize = 204800;
  static_assert(kFrameBufferSize >= kAviReadBufferSize);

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
  using ReadCall = int (*)(AVI_HANDLE, uint8_t*, int*, int*, uint64_t*, uint64_t*);
  int Read(ReadCall call, FrameRecord* frame);
  uint64_t LastVideoTimeStamp(uint64_t firstTimeStamp);
  void Convert(int length, int kind, bool key, uint64_t timeStamp, FrameRecord* frame);

  AVI_HANDLE handle_ = nullptr;
  std::vector<uint8_t> frameBuffer_;
  std::vector<uint8_t> infoBuffer_;
  uint64_t lastVideoTimeStamp_ = 0;
};
