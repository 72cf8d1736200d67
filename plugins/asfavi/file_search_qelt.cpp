/*
 * Finds recordings and event logs in a folder and opens a recording with the reader that fits its
 * extension. What a file name tells is read at fixed positions, after CheckFileName has accepted
 * the name. Both file searches list a folder and hand the list to GroupByPrefix, which joins the
 * files of one start time into a channel set, probes it, filters it by duration and reports it
 * through the callback. SearchEvent works apart from this and lets a log reader report each event.
 */
#include "plugins/asfavi/file_search_qelt.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/core/dir_listing.h"
#include "plugins/asfavi/file_asf.h"
#include "plugins/asfavi/file_avi.h"
#include "plugins/asfavi/tesk_log_factory.h"
#include "plugins/framework/channel_digit.h"

namespace {

// Positions count from 0 within the name: 1 to 8 hold the date, 9 the dash, 10 to 15 the time, 18
// the alarm mark, 19 the channel and 20 the frame rate. The getters index without further checks,
// so these must all stay below kNameLength.
constexpr size_t kNameLength = 26;
constexpr size_t kSeparatorAt = 9;
constexpr size_t kAlarmAt = 18;
constexpr size_t kChannelAt = 19;
constexpr size_t kFrameRateAt = 20;
constexpr size_t kMatchPrefix = 17;
// Group members agree on the path up to the start time in the name.
constexpr size_t kGroupSuffix = 10;
constexpr int32_t kMaxDurationMs = 72000000;  // 20 hours
constexpr int64_t kMinUnknownLengthBytes = 512000;

size_t NameStart(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? 0 : at + 1;
}

std::string FolderOf(const std::string& path) { return path.substr(0, NameStart(path)); }

// Decimal value of up to count characters at from, stopping at the first
// character that is not a digit.
uint16_t Decimal(const char* from, int count) {
  int value = 0;
  for (int i = 0; i < count && from[i] >= '0' && from[i] <= '9'; ++i)
    value = value * 10 + (from[i] - '0');
  return static_cast<uint16_t>(value);
}

bool EndsWithNoCase(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

// Gives -1 for a path that cannot be examined or is not a regular file, which puts it below any
// size limit.
int64_t FileSize(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : -1;
}

}  // namespace

CRecSearch& GetRecSearch() {
  static CFileSearchQELT policy;  // lives as long as the library: unloading frees it
  return policy;
}

// error must not be null, as it is written on every path. A null path counts as an empty text and
// fails for want of a known extension. When Open fails, the reader is destroyed here and the
// caller gets only the code.
std::unique_ptr<CRecFile> CFileSearchQELT::OpenFile(const char* path, int channel,
                                                    const PasswordEntry* passwords, int count,
                                                    int refuse, int* error) {
  std::unique_ptr<CRecFile> file;
  const std::string text(path ? path : "");
  if (EndsWithNoCase(text, ".avi")) file = std::make_unique<CFileAvi>();
  if (EndsWithNoCase(text, ".264")) file = std::make_unique<CFileAsf>();
  if (!file) {
    *error = kFenuFail;
    return nullptr;
  }
  *error = file->Open(path, channel, passwords, count, refuse);
  if (*error != kFenuOk) return nullptr;
  return file;
}

// The result points into path itself and lives no longer than it. Only the length and the dash are
// checked, so the other characters may still be anything.
const char* CFileSearchQELT::CheckFileName(const char* path) {
  if (!path) return nullptr;
  const char* name = path + NameStart(path);
  return std::strlen(name) == kNameLength && name[kSeparatorAt] == '-' ? name : nullptr;
}

// Appends to channels without clearing it; the return value is the number added.
int CFileSearchQELT::GetChannels(const char* path, std::vector<int>& channels) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  channels.push_back(ChannelOfDigit(name[kChannelAt]));
  return 1;
}

bool CFileSearchQELT::IsAlarmFile(const char* path) {
  const char* name = CheckFileName(path);
  // Any mark other than 'N' counts as an alarm, while a name that does not fit the pattern never
  // does.
  return name && name[kAlarmAt] != 'N';
}

// The day of the week and the milliseconds are left as the caller set them.
int CFileSearchQELT::GetStartTime(const char* path, SYSTEMTIME* start) {
  const char* name = CheckFileName(path);
  if (!name || !start) return 0;
  start->wYear = Decimal(name + 1, 4);
  start->wMonth = Decimal(name + 5, 2);
  start->wDay = Decimal(name + 7, 2);
  start->wHour = Decimal(name + 10, 2);
  start->wMinute = Decimal(name + 12, 2);
  start->wSecond = Decimal(name + 14, 2);
  return 1;
}

int CFileSearchQELT::GetFrameRate(const char* path, int* framesPerSecond) {
  const char* name = CheckFileName(path);
  if (!name || !framesPerSecond) return 0;
  // One character holds the rate: '0' to '9' stand for 0 to 9 and capital letters go on from 10,
  // so 'P' (80) gives 25.
  const char c = name[kFrameRateAt];
  *framesPerSecond = c > '9' ? c - 55 : c - 48;
  return 1;
}

int CFileSearchQELT::SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  std::vector<FileRecord> files;
  ListFiles(dayFolder ? dayFolder : "", "*-*.*", files);
  GroupByPrefix(files, user, callback);
  return kFenuOk;
}

// The recordings of the file's period share its first 17 name characters;
// they are compared as text (without case, as on the recorders' media), so
// no listing pattern is built from the name.
int CFileSearchQELT::SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  if (!path) return kFenuFail;
  const std::string text(path);
  const std::string prefix = text.substr(NameStart(text), kMatchPrefix);
  std::vector<FileRecord> files;
  ListFiles(FolderOf(text), "*.*", files);
  // Only the name part is compared, so it does not matter how the listing spells the folder.
  std::erase_if(files, [&](const FileRecord& f) {
    return strncasecmp(f.path.c_str() + NameStart(f.path), prefix.c_str(), prefix.size()) != 0;
  });
  if (files.empty()) return kFenuFail;
  GroupByPrefix(files, user, callback);
  return kFenuOk;
}

// Uses up files while it works: members of a group are moved out of the list, so each file joins
// one group only. callback must not be null, and the set it receives is a local that is gone after
// the call, so a receiver has to copy what it keeps.
void CFileSearchQELT::GroupByPrefix(std::vector<FileRecord>& files, void* user,
                                    SearchSetCallback callback) {
  for (size_t lead = 0; lead < files.size(); ++lead) {
    const std::string leadPath = files[lead].path;
    // A 26-character name less 10 leaves its positions 0 to 15, which run through the seconds. The
    // folder is part of the compared text too.
    const size_t prefix = leadPath.size() > kGroupSuffix ? leadPath.size() - kGroupSuffix : 0;
    std::vector<FileRecord> members{files[lead]};
    for (size_t j = lead + 1; j < files.size();) {
      if (files[j].path.compare(0, prefix, leadPath, 0, prefix) == 0 &&
          files[j].path.size() >= prefix) {
        members.push_back(std::move(files[j]));
        // The erase moves the next file into place j, so j advances only when nothing was taken
        // out.
        files.erase(files.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
    ChannelSetRecord set{};
    if (members.size() == 1) {
      if (!CopyPath(set.paths[0], leadPath)) continue;
      set.count = 1;
    } else {
      // Going through the channel numbers in turn sorts the set by channel. The first member found
      // for a channel wins, and a path that CopyPath refuses leaves that channel out.
      for (int channel = 0; channel < kMaxSetMembers; ++channel) {
        for (const FileRecord& member : members) {
          if (member.channel != channel) continue;
          if (CopyPath(set.paths[set.count], member.path)) set.channels[set.count++] = channel;
          break;
        }
      }
    }
    // The set starts zeroed, and a duration still 0 after probing makes the filter drop every
    // member.
    if (set.count == 0 || !ProbeSet(set)) continue;
    set.alarm = IsAlarmFile(set.paths[0]) ? 1 : 0;
    const ChannelSetRecord kept = FilterByDuration(set);
    if (kept.count > 0) callback(&kept, user);
  }
}

// Paths and channel numbers move together, so a member that stays keeps its
// own channel.
ChannelSetRecord CFileSearchQELT::FilterByDuration(const ChannelSetRecord& set) {
  ChannelSetRecord kept = set;
  std::memset(kept.paths, 0, sizeof(kept.paths));
  std::memset(kept.channels, 0, sizeof(kept.channels));
  kept.count = 0;
  // Read as signed, the duration falls into three cases: 3600000 (one hour) is kept, 0 is dropped,
  // and 0xFFFFFFFF becomes -1, where the file size decides. A file of exactly 512000 bytes is then
  // dropped.
  const int32_t duration = static_cast<int32_t>(set.durationMs);
  for (int i = 0; i < set.count; ++i) {
    const bool keep = duration > 0
                          ? duration <= kMaxDurationMs
                          : duration < 0 && FileSize(set.paths[i]) > kMinUnknownLengthBytes;
    if (!keep) continue;
    std::memcpy(kept.paths[kept.count], set.paths[i], MAX_PATH);
    kept.channels[kept.count++] = set.channels[i];
  }
  return kept;
}

int CFileSearchQELT::SearchEvent(const char* folder, void* user, SearchEventCallback callback) {
  std::string base(folder ? folder : "");
  // An empty folder gets no slash, which would turn it into the root folder.
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  std::vector<platform::DirEntry> entries;
  // The recorders' media are FAT: the single log may be named in any case.
  platform::ListFolder(base, "tesk.log", entries);
  std::erase_if(entries, [](const platform::DirEntry& e) { return e.isDirectory; });
  // The Alarm_ and Operate_ files are looked for only when there is no tesk.log; otherwise the
  // first match alone is read.
  if (entries.empty()) {
    platform::ListFolder(base, "Alarm_*.bin", entries);
    std::vector<platform::DirEntry> operations;
    platform::ListFolder(base, "Operate_*.bin", operations);
    entries.insert(entries.end(), operations.begin(), operations.end());
    std::erase_if(entries, [](const platform::DirEntry& e) { return e.isDirectory; });
  } else {
    entries.resize(1);
  }
  for (const platform::DirEntry& entry : entries) {
    std::unique_ptr<CTeskLogBase> reader = CTeskLogFactory::GetInstance().Create(entry.name);
    if (!reader) continue;
    // The callback has to be set before Parse, because Report silently drops events while there is
    // none.
    reader->SetCallback(callback, user);
    reader->Parse(base + entry.name);
  }
  return kFenuOk;
}
