// An opened ".grec" recording: a 172-byte header, tagged video, audio and
// info frames, and an optional key-frame index at the end of the file.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "plugins/framework/info_block.h"
#include "plugins/framework/rec_file.h"
#include "plugins/framework/tagged_frame_reader.h"

class CFileH264 : public CRecFile {
 public:
  static constexpr size_t kHeaderSize = 172;

  CFileH264();
  ~CFileH264() override;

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

 private:
  struct IndexEntry {
    uint64_t offset;
    uint64_t timeStamp;
  };
  struct KeyFrame {
    uint64_t offset = 0;
    uint64_t total = 0;  // header and payload
    uint32_t backDistance = 0;
  };

  void LoadIndex(uint32_t indexOffset);
  std::optional<uint64_t> VideoTimeStampAt(uint64_t offset) const;
  void FillFileInfo(const char* path);
  // Positions the reading at the key frame for T; false when T lies outside
  // the recording. pts receives the key frame's time stamp.
  bool Seek(uint64_t timeStamp, uint64_t* pts);
  std::optional<uint64_t> SeekWithoutIndex(uint64_t timeStamp, uint64_t* pts);
  size_t SearchIndex(size_t lo, size_t hi, uint64_t timeStamp) const;
  // Reads the key frame at offset whole into frame and makes it the current one.
  int TakeKeyFrame(uint64_t offset, FrameRecord* frame);
  std::optional<uint64_t> FirstStepOffset(bool allowBackward);

  std::array<uint8_t, kHeaderSize> header_{};
  std::vector<IndexEntry> index_;
  size_t indexCursor_ = 0;
  CTaggedFrameReader reader_;
  bool backwardMode_ = false;
  bool forwardMode_ = false;
  uint64_t currentFrameOffset_ = 0;
  uint64_t lastTimeStamp_ = 0;
  KeyFrame currentKey_;
  InfoBlockBuffer info_;
};
