// An opened ".h264" recording: a 592-byte header with the device tag, then
// tagged frames from offset 65536; video frames carry the device's telemetry
// in an info block in front of the picture.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "plugins/framework/info_block.h"
#include "plugins/framework/rec_file.h"
#include "plugins/framework/tagged_frame_reader.h"

class CFileUlko : public CRecFile {
 public:
  static constexpr size_t kHeaderSize = 592;
  static constexpr uint64_t kFramesStart = 65536;

  CFileUlko();
  ~CFileUlko() override;

  int Open(const char* path, int channel, const PasswordEntry* passwords, int count,
           int refuse) override;
  int Close() override;
  int SeekBegin() override;
  int ReadFrame(FrameRecord* frame, FrameRecord* info) override;
  int SeekIFrame(uint64_t timeStamp) override;
  // Steps to the next key frame.
  int BackwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  // Steps to the previous key frame.
  int ForwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  uint64_t SeekIFrameAndGetPts(uint64_t timeStamp) override;

  // Builds the delivered info block from a frame's device info block, reading
  // no further than its announced length.
  static void BuildInfoBlock(std::span<const uint8_t> device, InfoBlockBuffer& out);

 private:
  struct KeyFrame {
    uint64_t offset = 0;
    uint64_t total = 0;
    uint32_t backDistance = 0;
  };

  std::optional<uint64_t> VideoTimeStampAt(uint64_t offset) const;
  void FillDescriptions();
  bool Seek(uint64_t timeStamp, uint64_t* pts);
  std::optional<uint64_t> Refine(uint64_t key, uint64_t timeStamp, uint64_t* pts);
  // Fills the video record (and the info record when the frame has a block).
  void DeliverVideo(const TaggedFrame& tf, FrameRecord* frame, FrameRecord* info);
  int TakeKeyFrame(uint64_t offset, FrameRecord* frame, FrameRecord* info);

  std::array<uint8_t, kHeaderSize> header_{};
  CTaggedFrameReader reader_;
  bool backwardMode_ = false;
  bool forwardMode_ = false;
  uint64_t currentFrameOffset_ = kFramesStart;
  uint64_t lastVideoTimeStamp_ = 0;
  KeyFrame currentKey_;
  InfoBlockBuffer info_;
};
