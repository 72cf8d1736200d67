// Writer of ".grec" recordings: a 172-byte header, tagged video, audio and
// info frames from offset 1024, and a key-frame index at the end. Layout and
// the choices made for it: docs/formats/grec.md.
#pragma once

#include <vector>

#include "tools/medium/file_sink.h"
#include "tools/medium/medium_writer.h"

class CGrecWriter : public CMediumWriter {
 public:
  std::string FileName(const RecordingInfo& info) const override;
  bool Begin(const std::string& path, const RecordingInfo& info, std::string* error) override;
  bool Write(const MediumFrame& frame, std::string* error) override;
  bool Finish(std::string* error) override;

 private:
  struct IndexEntry {
    uint32_t offset;
    uint64_t timeStamp;
  };

  CFileSink sink_;
  RecordingInfo info_;
  std::vector<IndexEntry> index_;
  uint64_t lastKeyOffset_ = 0;
  bool haveKey_ = false;
};
