// Writer of ".h264" recordings: a 592-byte header with the device tag, and
// tagged frames from offset 65536; key frames carry the telemetry in an info
// block in front of the picture. Layout: docs/formats/h264.md.
#pragma once

#include "tools/medium/file_sink.h"
#include "tools/medium/medium_writer.h"

class CH264RecordingWriter : public CMediumWriter {
 public:
  std::string FileName(const RecordingInfo& info) const override;
  bool Begin(const std::string& path, const RecordingInfo& info, std::string* error) override;
  bool Write(const MediumFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

 private:
  CFileSink sink_;
  RecordingInfo info_;
  uint64_t lastKeyOffset_ = 0;
  bool haveKey_ = false;
};
