/*
 * Turns fixed-size log records into event reports. Parse reads the header for the count, then
 * takes each record's class and value, sets the time in one shared EventRecord and hands it to
 * ReportRecord, which fills in kind and code. An alarm record can report several events, one for
 * each known bit, while an operation or system record reports at most one. Values without a
 * mapping are passed over in silence.
 */
#include "plugins/asfavi/tesk_orvik_log.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/regular_file.h"

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kCountAt = 4;
constexpr size_t kRecordSize = 48;
constexpr size_t kClassAt = 8;
constexpr size_t kValueAt = 12;

constexpr uint32_t kSystemClass = 10000;
constexpr uint32_t kOperationClass = 10001;
constexpr uint32_t kAlarmClass = 10002;

// Alarm value bits and their event codes, in reporting order.
constexpr struct {
  int bit;
  int code;
} kAlarmBits[] = {{0, 1017},  {1, 1018},  {3, 1019},  {8, 1001}, {9, 1002},
                  {10, 1003}, {11, 1004}, {12, 1005}, {13, 1006}};

// Returns 0 for a value without an event. Values 4 to 24 are added to 2000, so 24 gives 2024, but
// plain 2 and 3 give 0: codes 2002 and 2003 come from 0x20002 and 0x20003.
int OperationCode(uint32_t value) {
  if (value == 1) return 2001;
  if (value == 0x20002) return 2002;
  if (value == 0x20003) return 2003;
  if (value >= 4 && value <= 24) return 2000 + static_cast<int>(value);
  return 0;
}

}  // namespace

// Records are read one by one until the announced count or the end of the
// file, whichever comes first.
void CTeskOrvikLog::Parse(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenRegularFileStream(path),
                                                       std::fclose);
  if (!file) return;
  uint8_t header[kHeaderSize];
  if (std::fread(header, 1, sizeof(header), file.get()) != sizeof(header)) return;
  uint32_t count;
  std::memcpy(&count, header + kCountAt, sizeof(count));
  EventRecord event{};
  uint8_t record[kRecordSize];
  for (uint32_t i = 0;
       i < count && std::fread(record, 1, sizeof(record), file.get()) == sizeof(record); ++i) {
    uint32_t eventClass, value;
    std::memcpy(&eventClass, record + kClassAt, sizeof(eventClass));
    std::memcpy(&value, record + kValueAt, sizeof(value));
    SetTime(event, record);
    ReportRecord(event, eventClass, value);
  }
}

void CTeskOrvikLog::ReportRecord(EventRecord& event, uint32_t eventClass, uint32_t value) const {
  switch (eventClass) {
    case kAlarmClass:
      event.kind = kEventAlarm;
      for (const auto& bit : kAlarmBits) {
        // Value 0x0109 has bits 0, 3 and 8 set and so reports 1017, 1019 and 1001; bit 2 has no
        // entry and is ignored.
        if (!(value & (1u << bit.bit))) continue;
        event.code = bit.code;
        Report(event);
      }
      break;
    case kOperationClass:
      event.kind = kEventOperation;
      event.code = OperationCode(value);
      if (event.code) Report(event);
      break;
    case kSystemClass:
      event.kind = kEventSystem;
      event.code = value >= 1 && value <= 3 ? 3000 + static_cast<int>(value) : 0;
      if (event.code) Report(event);
      break;
    default:
      break;
  }
}
