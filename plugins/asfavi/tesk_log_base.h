// Base of the readers of the devices' event logs: each parses one file and
// reports every event through the search callback.
#pragma once

#include <string>

#include "plugins/framework/fenu_types.h"

class CTeskLogBase {
 public:
  virtual ~CTeskLogBase() = default;
  virtual void Parse(const std::string& path) = 0;

  void SetCallback(SearchEventCallback callback, void* user) {
    callback_ = callback;
    user_ = user;
  }

 protected:
  void Report(const EventRecord& event) const {
    if (callback_) callback_(&event, user_);
  }
  // Date and time from the devices' six bytes: year - 2000, month, day,
  // hour, minute, second.
  static void SetTime(EventRecord& event, const uint8_t* bytes) {
    event.time = SYSTEMTIME{static_cast<uint16_t>(2000 + bytes[0]),
                            bytes[1],
                            0,
                            bytes[2],
                            bytes[3],
                            bytes[4],
                            bytes[5],
                            0};
  }

 private:
  SearchEventCallback callback_ = nullptr;
  void* user_ = nullptr;
};
