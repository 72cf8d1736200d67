/*
 * Decodes logs whose record layout depends on the file's name. Parse takes alarm or operation from
 * the name and with it the record size, the decoder and the offset of the time. It then reads
 * whole records until a read comes up short, which drops a partial record at the end. The decoders
 * return 0 for a device code without a mapping, and Parse then skips the record before touching
 * its time.
 */
#include "plugins/asfavi/tesk_pellam_log.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/regular_file.h"

namespace {

constexpr size_t kHeaderSize = 768;
constexpr size_t kAlarmRecordSize = 100;
constexpr size_t kOperationRecordSize = 32;

uint32_t Word(const uint8_t* bytes, size_t at) {
  uint32_t value;
  std::memcpy(&value, bytes + at, sizeof(value));
  return value;
}

int AlarmCode(const uint8_t* record) {
  const uint32_t code = Word(record, 4);
  if (code >= 0x10001 && code <= 0x10008) return 1000 + static_cast<int>(code - 0x10000);
  if (code == 1102) return 1102;
  if (code == 0x1000B) return 1101;
  if (code == 0x1000C) {
    const uint32_t first = Word(record, 68), second = Word(record, 72), measured = Word(record, 76);
    // With first 10 and second 5, a measured 11 gives 1019, 10 gives 1020 and 5 gives 0, as both
    // comparisons are strict and unsigned.
    if (measured > first) return 1019;
    if (measured > second) return 1020;
    return 0;
  }
  if (code >= 0x1000F && code <= 0x10013) return 1103 + static_cast<int>(code - 0x1000F);
  return 0;
}

int OperationCode(const uint8_t* record) {
  const uint32_t code = Word(record, 12);
  // The low 16 bits count up from 1, so 0x2001E gives 2100 + 30 = 2130.
  return code >= 0x20001 && code <= 0x2001E ? 2100 + static_cast<int>(code & 0xFFFF) : 0;
}

bool NameContains(const std::string& name, const char* part) {
  return strcasestr(name.c_str(), part) != nullptr;
}

}  // namespace

// The kind of records follows from the file's name, never from the folders
// above it.
void CTeskPellamLog::Parse(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const bool alarms = NameContains(name, "Alarm_");
  if (!alarms && !NameContains(name, "Operate_")) return;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(platform::OpenRegularFileStream(path),
                                                       std::fclose);
  if (!file) return;
  uint8_t header[kHeaderSize];
  if (std::fread(header, 1, sizeof(header), file.get()) != sizeof(header)) return;
  const size_t size = alarms ? kAlarmRecordSize : kOperationRecordSize;
  // Sized for the larger record, so it holds either kind.
  uint8_t record[kAlarmRecordSize];
  EventRecord event{};
  event.kind = alarms ? kEventAlarm : kEventOperation;
  while (std::fread(record, 1, size, file.get()) == size) {
    event.code = alarms ? AlarmCode(record) : OperationCode(record);
    if (!event.code) continue;
    SetTime(event, record + (alarms ? 8 : 4));
    Report(event);
  }
}
