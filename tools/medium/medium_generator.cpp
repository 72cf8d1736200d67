/*
 * Plans the periods of a medium and has a pool of threads write them. GenerateMedium validates the
 * options, lets PlanPeriods describe each period and make its day folder, and then starts threads
 * that take periods from a shared counter and call WritePeriod. The threads share one set of
 * encode slots, which limits the encoding across all periods. Results are gathered per period and
 * joined in order after the threads end, and device event logs come last because they are written
 * from the finished result.
 */
#include "tools/medium/medium_generator.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "plugins/framework/channel_digit.h"
#include "tools/medium/event_log_writer.h"
#include "tools/medium/period_job.h"
#include "tools/medium/writer_registry.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSecondsBetweenPeriods = 60;
constexpr int kMaxStartOffsetMs = 3600000;
constexpr int kMaxJobs = 256;

int64_t ToEpochSeconds(const SYSTEMTIME& t) {
  // tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so the machine's
  // time zone has no influence. It also carries excess days over: 31 April becomes 1 May.
  tm utc{};
  utc.tm_year = t.wYear - 1900;
  utc.tm_mon = t.wMonth - 1;
  utc.tm_mday = t.wDay;
  utc.tm_hour = t.wHour;
  utc.tm_min = t.wMinute;
  utc.tm_sec = t.wSecond;
  return timegm(&utc);
}

SYSTEMTIME FromEpochSeconds(int64_t seconds) {
  const time_t value = static_cast<time_t>(seconds);
  tm utc{};
  gmtime_r(&value, &utc);
  // The weekday is filled in here, so a period's start has it even where the options left it at 0.
  return SYSTEMTIME{
      static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
      static_cast<uint16_t>(utc.tm_wday),        static_cast<uint16_t>(utc.tm_mday),
      static_cast<uint16_t>(utc.tm_hour),        static_cast<uint16_t>(utc.tm_min),
      static_cast<uint16_t>(utc.tm_sec),         0};
}

std::string DayFolderName(const SYSTEMTIME& t) {
  char name[32];
  std::snprintf(name, sizeof(name), "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
  return name;
}

// The periods' descriptions (with channel 0) and day folders, in order; the
// folders are made here.
bool PlanPeriods(const MediumOptions& options, std::vector<RecordingInfo>& periods,
                 std::vector<std::string>& periodFolders, MediumResult& result,
                 std::string* error) {
  std::string root = options.root;
  // back() needs a non-empty string; ValidateOptions has already refused an empty root.
  if (root.back() != '/') root += '/';
  int64_t periodStart = ToEpochSeconds(options.start);
  for (int period = 0; period < options.periods; ++period) {
    // This reference holds only until the next emplace_back, which may move the elements.
    RecordingInfo& info = periods.emplace_back();
    info.period = period;
    info.alarm = period % 2 == 1;
    info.start = FromEpochSeconds(periodStart);
    info.seconds = options.seconds;
    info.fps = options.fps;
    info.width = options.width;
    info.height = options.height;
    info.realistic = options.realistic;
    info.keyFrameBytes = options.keyFrameBytes;
    // Seconds to microseconds: a start at 2013-05-01 06:10:00 is 1367388600 s, stored as
    // 1367388600000000.
    info.firstTimeStamp = static_cast<uint64_t>(periodStart) * 1000000;
    info.password = options.password;
    info.texts = options.texts;
    const std::string& dayFolder =
        periodFolders.emplace_back(root + DayFolderName(info.start) + "/");
    std::error_code ec;
    fs::create_directories(dayFolder, ec);
    if (ec) {
      *error = "cannot create " + dayFolder + ": " + ec.message();
      return false;
    }
    // Periods of the same day share a folder. It is listed once in the result, while periodFolders
    // keeps one entry per period so that both lists can be indexed by period.
    if (std::find(result.dayFolders.begin(), result.dayFolders.end(), dayFolder) ==
        result.dayFolders.end()) {
      result.dayFolders.push_back(dayFolder);
    }
    // With 60-second recordings the starts lie 120 seconds apart: 06:10:00, 06:12:00 and so on. A
    // long run passes midnight and moves on to the next day's folder.
    periodStart += options.seconds + kSecondsBetweenPeriods;
  }
  return true;
}

int Workers(const MediumOptions& options) {
  if (options.jobs > 0) return options.jobs;
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of one
  // worker.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

int StartOffsetMs(const MediumOptions& options, int channel) {
  return channel < static_cast<int>(options.startOffsetsMs.size()) ? options.startOffsetsMs[channel]
                                                                   : 0;
}

// Returns the first problem found. Later steps rely on these checks: PlanPeriods reads the last
// character of root, and GenerateMedium divides by the number of channels.
std::string ValidateOptions(const MediumOptions& o) {
  if (o.root.empty()) return "no output folder";
  if (o.channels < 1 || o.channels > 16) return "channels must be 1-16";
  if (o.seconds < 1) return "a recording lasts at least one second";
  if (o.periods < 1) return "at least one period";
  if (o.width < 16 || o.height < 16 || o.width % 2 || o.height % 2 || o.width > 4096 ||
      o.height > 4096) {
    return "the picture size must be even, 16-4096";
  }
  if (o.fps < 1 || o.fps > 60) return "frames per second must be 1-60";
  if (o.keyFrameBytes < 0 || o.keyFrameBytes > kMaxKeyFrameBytes) {
    return "key frames are filled up to at most " + std::to_string(kMaxKeyFrameBytes) + " bytes";
  }
  if (o.formats.empty()) return "no format chosen";
  for (const std::string& format : o.formats) {
    // The writers are created here only to learn whether the format exists and how many channels
    // it takes; they are dropped at the end of each pass.
    const std::unique_ptr<CMultiChannelWriter> multi = CreateMultiChannelWriter(format);
    if (!CreateMediumWriter(format) && !multi) return "unknown format: " + format;
    // One digit names the channel of a single-channel recording.
    if (!multi && o.channels > kChannelDigitChannels) {
      return "a ." + format + " recording names at most " + std::to_string(kChannelDigitChannels) +
             " channels";
    }
    if (multi && o.channels > multi->MaxChannels()) {
      return "a ." + format + " recording holds at most " + std::to_string(multi->MaxChannels()) +
             " channels";
    }
  }
  if (static_cast<int>(o.startOffsetsMs.size()) > o.channels) {
    return "more start offsets than channels";
  }
  for (int offset : o.startOffsetsMs) {
    if (offset < 0 || offset > kMaxStartOffsetMs) return "start offsets must be 0-3600000 ms";
  }
  // 0 passes as well, since Workers turns it into the number of processors.
  if (o.jobs < 0 || o.jobs > kMaxJobs) return "jobs must be 1-" + std::to_string(kMaxJobs);
  if (!o.eventLogs.empty() && o.eventLogs != "tesk" && o.eventLogs != "pellam") {
    return "event logs are \"tesk\" or \"pellam\"";
  }
  const SYSTEMTIME& s = o.start;
  if (s.wYear < 2000 || s.wYear > 2099 || s.wMonth < 1 || s.wMonth > 12 || s.wDay < 1 ||
      s.wDay > 31 || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59) {
    return "the start must lie in 2000-2099";
  }
  return {};
}

void GeneratedRecording::Count(const MediumFrame& frame) {
  switch (frame.kind) {
    case MediumFrame::Kind::kVideo:
      ++videoFrames;
      // Key frames are counted among the video frames too, so keyFrames never exceeds videoFrames.
      keyFrames += frame.key ? 1 : 0;
      lastVideoTimeStamp = frame.timeStamp;
      break;
    case MediumFrame::Kind::kAudio:
      ++audioRecords;
      break;
    case MediumFrame::Kind::kInfo:
      ++infoFrames;
      break;
  }
}

// Each file is written by one thread in a fixed order, and the recordings
// are listed in period order, so the medium comes out the same whatever the
// number of workers.
bool GenerateMedium(const MediumOptions& options, MediumResult& result, std::string* error) {
  *error = ValidateOptions(options);
  if (!error->empty()) return false;
  std::vector<RecordingInfo> periods;
  std::vector<std::string> periodFolders;
  if (!PlanPeriods(options, periods, periodFolders, result, error)) return false;
  const int workers = Workers(options);
  CEncodeSlots slots(workers);
  // Sized before the threads start, so each period's thread writes to an element of its own and
  // the vector never reallocates under them; no lock is needed.
  std::vector<WrittenPart> parts(periods.size());
  std::atomic<size_t> nextPeriod{0};
  // Enough periods at once that their channels keep every worker busy.
  const int periodsAtOnce = std::min(options.periods, workers / options.channels + 1);
  std::vector<std::thread> threads;
  for (int i = 0; i < periodsAtOnce; ++i) {
    threads.emplace_back([&] {
      // The atomic increment hands each index to exactly one thread. A thread ends when the index
      // it draws is past the last period.
      for (size_t p; (p = nextPeriod++) < periods.size();) {
        parts[p].written = WritePeriod(options, periods[p], periodFolders[p], slots,
                                       parts[p].recordings, &parts[p].error);
      }
    });
  }
  // The threads hold references to this function's locals, so they must all end before parts is
  // read or the function returns.
  for (std::thread& thread : threads) thread.join();
  if (!AllWritten(parts, error)) return false;
  AppendRecordings(parts, result.recordings);
  return options.eventLogs.empty() || WriteDeviceEventLogs(options.eventLogs, result, error);
}
