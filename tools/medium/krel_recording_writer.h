// Writer of ".krel" recordings: channels 0 to n-1 of a period in one file
// (platform/krel; layout in docs/formats/krel.md).
#pragma once

#include "platform/krel/krel_writer.h"
#include "tools/medium/multi_channel_writer.h"

class CKrelRecordingWriter : public CMultiChannelWriter {
 public:
  int MaxChannels() const override;
  VoiceCodec Voice() const override;
  std::string FileName(const RecordingInfo& period, int channels) const override;
  bool Begin(const std::string& path, const RecordingInfo& period, int channels,
             std::string* error) override;
  bool Write(int channel, const MediumFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

 private:
  krel::CKrelWriter writer_;
};
