/*
 * Derives a day's device events from the recordings already generated and writes them as
 * fixed-size binary records in the layout of the chosen family. DeviceEventsOfDay builds one event
 * list from the periods; WriteTesk puts that list into one file, while WritePellam splits it by
 * kind into two. Each file is assembled in memory first and then written in one go by WriteFile.
 */
#include "tools/medium/event_log_writer.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "platform/core/byte_writer.h"
#include "tools/medium/file_sink.h"

namespace {

// Seconds may run past 59, because timegm carries them into minutes, hours and days: 23:59:30 plus
// 60 becomes 00:00:30 of the next day. gmtime_r then also supplies the matching weekday.
// Milliseconds come out as 0.
SYSTEMTIME AddSeconds(const SYSTEMTIME& t, int seconds) {
  tm utc{};
  utc.tm_year = t.wYear - 1900;
  utc.tm_mon = t.wMonth - 1;
  utc.tm_mday = t.wDay;
  utc.tm_hour = t.wHour;
  utc.tm_min = t.wMinute;
  utc.tm_sec = t.wSecond + seconds;
  const time_t value = timegm(&utc);
  gmtime_r(&value, &utc);
  return SYSTEMTIME{
      static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
      static_cast<uint16_t>(utc.tm_wday),        static_cast<uint16_t>(utc.tm_mday),
      static_cast<uint16_t>(utc.tm_hour),        static_cast<uint16_t>(utc.tm_min),
      static_cast<uint16_t>(utc.tm_sec),         0};
}

// Six single bytes from year to second, with the year counted from 2000, so 2024 is stored as 24.
void PutTime(ByteWriter& w, size_t at, const SYSTEMTIME& t) {
  const uint8_t bytes[6] = {static_cast<uint8_t>(t.wYear - 2000), static_cast<uint8_t>(t.wMonth),
                            static_cast<uint8_t>(t.wDay),         static_cast<uint8_t>(t.wHour),
                            static_cast<uint8_t>(t.wMinute),      static_cast<uint8_t>(t.wSecond)};
  for (int i = 0; i < 6; ++i) w.PutAt<uint8_t>(at + i, bytes[i]);
}

// Class and value of a "tesk.log" record.
std::pair<uint32_t, uint32_t> TeskRecord(const DeviceEvent& e) {
  // The value is the code's distance from its base: 3001 gives class 10000 with value 1, and 2004
  // gives class 10001 with value 4.
  if (e.kind == 3) return {10000, static_cast<uint32_t>(e.code - 3000)};
  if (e.kind == 1) return {10001, static_cast<uint32_t>(e.code - 2000)};
  // Alarm values are masks with one bit set: 1001 uses bit 8 and is written as 256, 1019 uses bit
  // 3 and is written as 8. at() throws for a code that is not listed, so a new alarm code needs an
  // entry here first.
  static const std::map<int, int> bits = {{1017, 0},  {1018, 1},  {1019, 3},  {1001, 8}, {1002, 9},
                                          {1003, 10}, {1004, 11}, {1005, 12}, {1006, 13}};
  return {10002, 1u << bits.at(e.code)};
}

// The folder must end with a slash, since the last character is cut off unseen. "out/2024-03-05/"
// gives "20240305".
std::string FolderDate(const std::string& dayFolder) {
  const std::string name = dayFolder.substr(0, dayFolder.size() - 1);
  std::string date = name.substr(name.find_last_of('/') + 1);
  date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
  return date;
}

bool WriteFile(const std::string& path, const ByteWriter& bytes, std::string* error) {
  CFileSink sink;
  // The chain stops at the first failure. Close belongs to it because buffered bytes may reach the
  // disk only then.
  return sink.Open(path, error) && sink.Append(bytes.bytes(), error) && sink.Close(error);
}

bool WriteTesk(const std::string& dayFolder, const std::vector<DeviceEvent>& events,
               std::string* error) {
  ByteWriter w;
  w.PutZeros(32);
  // The header's only filled field is the number of records; the rest of its 32 bytes stays zero.
  w.PutAt<uint32_t>(4, static_cast<uint32_t>(events.size()));
  for (const DeviceEvent& e : events) {
    const size_t at = w.size();
    // Reserving the whole zeroed record first lets the fields be set at fixed offsets from its
    // start.
    w.PutZeros(48);
    PutTime(w, at, e.time);
    const auto [eventClass, value] = TeskRecord(e);
    w.PutAt<uint32_t>(at + 8, eventClass);
    w.PutAt<uint32_t>(at + 12, value);
  }
  return WriteFile(dayFolder + "tesk.log", w, error);
}

bool WritePellam(const std::string& dayFolder, const std::vector<DeviceEvent>& events,
                 std::string* error) {
  ByteWriter alarms, operations;
  alarms.PutZeros(768);
  operations.PutZeros(768);
  for (const DeviceEvent& e : events) {
    // An alarm takes 100 bytes. Code 1001 is written as 0x10001, but 1019 gets 0x1000C, where the
    // plain sum would give 0x10013.
    if (e.kind == 2) {
      const size_t at = alarms.size();
      alarms.PutZeros(100);
      PutTime(alarms, at + 8, e.time);
      // Inputs 1-8 have codes of their own; the speed alarm carries its limits.
      alarms.PutAt<uint32_t>(
          at + 4, e.code == 1019 ? 0x1000C : 0x10000 + static_cast<uint32_t>(e.code - 1000));
      if (e.code == 1019) {
        alarms.PutAt<uint32_t>(at + 68, 80);
        alarms.PutAt<uint32_t>(at + 72, 60);
        alarms.PutAt<uint32_t>(at + 76, 95);
      }
    } else if (e.kind == 1) {
      const size_t at = operations.size();
      operations.PutZeros(32);
      PutTime(operations, at + 4, e.time);
      // 2101, the start of a period, becomes 0x20001 and 2102, its end, 0x20002. Events of kind 3
      // go into neither file.
      operations.PutAt<uint32_t>(at + 12, 0x20000 + static_cast<uint32_t>(e.code - 2100));
    }
  }
  const std::string date = FolderDate(dayFolder);
  return WriteFile(dayFolder + "Alarm_" + date + ".bin", alarms, error) &&
         WriteFile(dayFolder + "Operate_" + date + ".bin", operations, error);
}

}  // namespace

std::vector<DeviceEvent> DeviceEventsOfDay(const std::string& family, const MediumResult& result,
                                           const std::string& dayFolder) {
  const bool tesk = family == "tesk";
  // One period has a recording for each channel and format. emplace keeps the first one found, so
  // the events are logged once a period, and the map hands the periods out by ascending number.
  std::map<int, RecordingInfo> periods;
  for (const GeneratedRecording& r : result.recordings) {
    if (r.path.compare(0, dayFolder.size(), dayFolder) == 0) periods.emplace(r.info.period, r.info);
  }
  std::vector<DeviceEvent> events;
  for (const auto& [period, info] : periods) {
    events.push_back(tesk ? DeviceEvent{info.start, 3, 3001} : DeviceEvent{info.start, 1, 2101});
    if (info.alarm) {
      events.push_back({AddSeconds(info.start, 1), 2, 1001});
      events.push_back({AddSeconds(info.start, 2), 2, 1019});
    }
    const SYSTEMTIME end = AddSeconds(info.start, info.seconds);
    events.push_back(tesk ? DeviceEvent{end, 1, 2004} : DeviceEvent{end, 1, 2102});
  }
  return events;
}

bool WriteDeviceEventLogs(const std::string& family, const MediumResult& result,
                          std::string* error) {
  for (const std::string& day : result.dayFolders) {
    const std::vector<DeviceEvent> events = DeviceEventsOfDay(family, result, day);
    // Any family other than "tesk" gets the two-file layout. A failure ends the loop, and the logs
    // of earlier days stay on disk.
    if (!(family == "tesk" ? WriteTesk(day, events, error) : WritePellam(day, events, error)))
      return false;
  }
  return true;
}
