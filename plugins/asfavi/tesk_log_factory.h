// Creates the reader that fits an event log's file name.
#pragma once

#include <memory>
#include <string>

#include "plugins/asfavi/tesk_log_base.h"

class CTeskLogFactory {
 public:
  static CTeskLogFactory& GetInstance();
  // A reader for "tesk.log", or for a ".bin" name holding "Alarm_" or
  // "Operate_" (letters compared without case, as on FAT media); else null.
  std::unique_ptr<CTeskLogBase> Create(const std::string& name) const;
};
