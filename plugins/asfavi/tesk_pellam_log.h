// The event logs of the newer devices: "Alarm_*.bin" and "Operate_*.bin",
// a 768-byte header and then fixed-size records up to the end of the file.
#pragma once

#include "plugins/asfavi/tesk_log_base.h"

class CTeskPellamLog : public CTeskLogBase {
 public:
  void Parse(const std::string& path) override;
};
