// The interface of a recording-format writer whose one file holds every
// channel of a period. The generator begins it once a period and hands it the
// frames of all the period's channels merged in time order.
#pragma once

#include <string>

#include "tools/medium/medium_writer.h"

class CMultiChannelWriter {
 public:
  virtual ~CMultiChannelWriter() = default;
  virtual int MaxChannels() const = 0;
  // The sound coding of every channel in the file.
  virtual VoiceCodec Voice() const = 0;
  // period describes the period; its channel field is not used.
  virtual std::string FileName(const RecordingInfo& period, int channels) const = 0;
  virtual bool Begin(const std::string& path, const RecordingInfo& period, int channels,
                     std::string* error) = 0;
  virtual bool Write(int channel, const MediumFrame& frame, std::string* error) = 0;
  virtual bool Finish(std::string* error) = 0;
};
