// Writer of ".avi" recordings: H.264 video, voice blocks one per audio chunk
// and info frames in a stream of their own, with an idx1 index.
// Layout: docs/formats/avi.md.
#pragma once

#include "platform/avi/avi_api.h"
#include "tools/medium/medium_writer.h"

class CAviRecordingWriter : public CMediumWriter {
 public:
  ~CAviRecordingWriter() override;
  std::string FileName(const RecordingInfo& info) const override;
  VoiceCodec Voice(int channel) const override;
  bool Begin(const std::string& path, const RecordingInfo& info, std::string* error) override;
  bool Write(const MediumFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

 private:
  bool Fail(const char* what, std::string* error);

  AVI_HANDLE writer_ = nullptr;
  RecordingInfo info_;
};
