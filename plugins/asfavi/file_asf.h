// ".264" recordings: ASF files whose header carries the devices' user block
// (start time, device texts, input names and the password check of
// encrypted recordings). Key frames of an encrypted recording are scrambled
// in their first bytes and de-scrambled here with the fitting password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/asf/asf_api.h"
#include "plugins/framework/frame_buffer.h"
#include "plugins/framework/rec_file.h"

#pragma pack(push, 1)
// The password check of an encrypted recording.
struct KeyCheckBlock {
  uint32_t length;  // n, at most 32: the bytes scrambled in every key frame
  uint8_t plain[32];
  uint8_t scrambled[32];
};
#pragma pack(pop)
static_assert(sizeof(KeyCheckBlock) == 68);

class CFileAsf : public CRecFile {
 public:
  CFileAsf();
  ~CFileAsf() override;

  int Open(const char* path, int channel, const PasswordEntry* passwords, int count,
           int refuse) override;
  int Close() override;
  int SeekBegin() override;
  int ReadFrame(FrameRecord* frame, FrameRecord* info) override;
  int SeekIFrame(uint64_t timeStamp) override;
  // The previous key frame.
  int BackwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  // Not offered by this format: 1.
  int ForwardIFrame(FrameRecord* frame, FrameRecord* info) override;
  uint64_t SeekIFrameAndGetPts(uint64_t timeStamp) override;

  // The first entry whose text de-scrambles the check bytes; empty entries
  // never fit. With a check length of 0 every list fits.
  bool MatchPassword(const PasswordEntry* passwords, int count);
  // destination[i] = source[i] - password[i mod length] for i < n; nothing
  // for an empty password.
  static void Descramble(const char* password, const uint8_t* source, uint8_t* destination,
                         size_t n);

 private:
  int ReadUserBlock(std::span<const uint8_t> block, const PasswordEntry* passwords, int count,
                    int refuse);
  bool FirstTimeStamp(const char* path, uint64_t& timeStamp);
  std::optional<uint64_t> LastVideoTimeStamp();
  // Fills frame from what a read of the library (its answer result) gave,
  // and frees that: 0, or 1 at the end or at a frame longer than
  // kMaxFrameBytes.
  int Deliver(int result, AsfFrame& source, FrameRecord* frame);
  // False when the frame is longer than kMaxFrameBytes.
  bool Convert(const AsfFrame& source, FrameRecord* frame);
  uint64_t TargetOf(uint64_t timeStamp);
  void WipeSecrets();

  bool watermark_ = false;
  bool encrypted_ = false;
  ASF_HANDLE reader_ = nullptr;
  AsfFileInfo info_{};
  KeyCheckBlock keyCheck_{};
  bool matched_ = false;
  PasswordEntry password_{};
  CFrameBuffer frameBuffer_;
};
