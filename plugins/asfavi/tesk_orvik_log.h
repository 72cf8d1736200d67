// The single event log "tesk.log" of the older devices: a 32-byte header
// with the record count, then 48-byte records of a class and a value.
#pragma once

#include "plugins/asfavi/tesk_log_base.h"

class CTeskOrvikLog : public CTeskLogBase {
 public:
  void Parse(const std::string& path) override;

 private:
  void ReportRecord(EventRecord& event, uint32_t eventClass, uint32_t value) const;
};
