// Writer of ".264" recordings: ASF with the device user block (start time,
// device texts, eight input names and, with a password, the key check of an
// encrypted recording), H.264 key frames starting 00 00 00 01, voice blocks
// and an info stream. Layout: docs/formats/asf-264.md.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/asf/asf_api.h"
#include "tools/medium/medium_writer.h"

class CAsfRecordingWriter : public CMediumWriter {
 public:
  // Bytes of every key frame that an encrypted recording scrambles.
  static constexpr uint32_t kCheckLength = 32;

  ~CAsfRecordingWriter() override;
  std::string FileName(const RecordingInfo& info) const override;
  bool Begin(const std::string& path, const RecordingInfo& info, std::string* error) override;
  bool Write(const MediumFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

  // The user block of a recording, as the devices write it.
  static std::vector<uint8_t> UserBlock(const RecordingInfo& info);
  // byte + password[i mod length] over the first n bytes.
  static void Scramble(const std::string& password, uint8_t* bytes, size_t n);

 private:
  bool Fail(const char* what, std::string* error);
  uint32_t TimeMs(uint64_t timeStamp) const;

  ASF_HANDLE writer_ = nullptr;
  RecordingInfo info_;
  int video_ = 0, audio_ = 0, infoStream_ = 0;
};
