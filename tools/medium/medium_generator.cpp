#include "tools/medium/medium_generator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <memory>

#include "plugins/framework/channel_digit.h"
#include "tools/medium/channel_source.h"
#include "tools/medium/event_log_writer.h"
#include "tools/medium/period_writer.h"
#include "tools/medium/writer_registry.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSecondsBetweenPeriods = 60;
constexpr int kMaxStartOffsetMs = 3600000;

int64_t ToEpochSeconds(const SYSTEMTIME& t) {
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

struct OpenRecording {
  std::unique_ptr<CMediumWriter> writer;
  GeneratedRecording record;
};

// The outputs that share one sound coding.
struct VoiceGroup {
  VoiceCodec voice;
  std::vector<OpenRecording*> outputs;
  std::unique_ptr<CVoiceEncoder> encoder;  // null for the channel source's own coding
};

// Encodes one channel of one period once and hands its frames to every
// output; the audio records of each further sound coding are encoded beside.
bool EncodeInto(const RecordingInfo& info, std::vector<VoiceGroup>& groups, std::string* error) {
  CChannelSource source;
  if (!source.Open(info, error)) return false;
  MediumFrame frame, voiced;
  while (source.Next(frame, error)) {
    for (VoiceGroup& group : groups) {
      const MediumFrame* written = &frame;
      if (group.encoder && frame.kind == MediumFrame::Kind::kAudio) {
        voiced.kind = frame.kind;
        voiced.timeStamp = frame.timeStamp;
        voiced.data.clear();
        if (!AppendAudioRecord(*group.encoder, voiced.data, error)) return false;
        written = &voiced;
      }
      for (OpenRecording* out : group.outputs) {
        if (!out->writer->Write(*written, error)) return false;
        out->record.Count(*written);
      }
    }
  }
  return error->empty();
}

// Writes one channel of one period in every format, each with the sound
// coding its plug-in declares.
bool WriteChannel(const MediumOptions& options, const RecordingInfo& info,
                  const std::string& dayFolder, MediumResult& result, std::string* error) {
  std::vector<OpenRecording> outputs;
  for (const std::string& format : options.formats) {
    OpenRecording out{CreateMediumWriter(format), {}};
    if (!out.writer) continue;  // a multi-channel format, written per period
    out.record.format = format;
    out.record.info = info;
    out.record.info.voice = out.writer->Voice(info.channel);
    out.record.path = dayFolder + out.writer->FileName(info);
    if (!out.writer->Begin(out.record.path, out.record.info, error)) return false;
    outputs.push_back(std::move(out));
  }
  if (outputs.empty()) return true;
  std::vector<VoiceGroup> groups;
  for (OpenRecording& out : outputs) {
    const VoiceCodec voice = out.record.info.voice;
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const VoiceGroup& g) { return g.voice == voice; });
    if (group == groups.end()) {
      groups.push_back({voice, {}, nullptr});
      group = std::prev(groups.end());
      if (groups.size() > 1) {
        group->encoder = std::make_unique<CVoiceEncoder>();
        if (!group->encoder->Open(voice, info.channel, error)) return false;
      }
    }
    group->outputs.push_back(&out);
  }
  if (!EncodeInto(outputs.front().record.info, groups, error)) return false;
  for (OpenRecording& out : outputs) {
    if (!out.writer->Finish(error)) return false;
    result.recordings.push_back(std::move(out.record));
  }
  return true;
}

}  // namespace

int StartOffsetMs(const MediumOptions& options, int channel) {
  return channel < static_cast<int>(options.startOffsetsMs.size()) ? options.startOffsetsMs[channel]
                                                                   : 0;
}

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

bool GenerateMedium(const MediumOptions& options, MediumResult& result, std::string* error) {
  *error = ValidateOptions(options);
  if (!error->empty()) return false;
  std::string root = options.root;
  if (root.back() != '/') root += '/';
  int64_t periodStart = ToEpochSeconds(options.start);
  for (int period = 0; period < options.periods; ++period) {
    RecordingInfo info;
    info.period = period;
    info.alarm = period % 2 == 1;
    info.start = FromEpochSeconds(periodStart);
    info.seconds = options.seconds;
    info.fps = options.fps;
    info.width = options.width;
    info.height = options.height;
    info.realistic = options.realistic;
    info.keyFrameBytes = options.keyFrameBytes;
    info.firstTimeStamp = static_cast<uint64_t>(periodStart) * 1000000;
    info.password = options.password;
    info.texts = options.texts;
    const std::string dayFolder = root + DayFolderName(info.start) + "/";
    std::error_code ec;
    fs::create_directories(dayFolder, ec);
    if (ec) {
      *error = "cannot create " + dayFolder + ": " + ec.message();
      return false;
    }
    if (std::find(result.dayFolders.begin(), result.dayFolders.end(), dayFolder) ==
        result.dayFolders.end()) {
      result.dayFolders.push_back(dayFolder);
    }
    for (int channel = 0; channel < options.channels; ++channel) {
      info.channel = channel;
      info.startOffsetMs = StartOffsetMs(options, channel);
      if (!WriteChannel(options, info, dayFolder, result, error)) return false;
    }
    info.channel = 0;
    info.startOffsetMs = 0;
    for (const std::string& format : options.formats) {
      if (CreateMultiChannelWriter(format) &&
          !WritePeriodFile(format, info, options.channels, dayFolder, result.recordings, error,
                           options.startOffsetsMs)) {
        return false;
      }
    }
    periodStart += options.seconds + kSecondsBetweenPeriods;
  }
  return options.eventLogs.empty() || WriteDeviceEventLogs(options.eventLogs, result, error);
}
