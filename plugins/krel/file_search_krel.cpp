/*
 * Finds recordings in a folder and groups them into sets by their names. SearchFile and
 * SearchMatchFile list the files, TakeGroup moves one period's records out of the list into a set,
 * and Report probes the set and hands it to the callback. The set is a local of the search, so a
 * callback must copy what it keeps. The name methods work on fixed character positions, and
 * OpenFile leaves the reading to CFileKrel.
 */
#include "plugins/krel/file_search_krel.h"

#include <cctype>
#include <string_view>

#include "plugins/krel/file_krel.h"

namespace {

constexpr std::string_view kPattern = "H*-*.krel";
constexpr std::string_view kExtension = ".krel";
// Positions in a name such as H20130506-100000N00-0F.krel: the dash at 9, the event letter N at
// 16, the mask 0F at 20 and 21.
constexpr size_t kDashAt = 9;
constexpr size_t kEventAt = 16;
constexpr size_t kMaskAt = 20;
constexpr int kMaskChannels = 8;
// Files of one period differ only in this many characters at the end.
constexpr size_t kPeriodSuffix = 10;
constexpr int kDefaultFrameRate = 25;
constexpr int kMaxFrameRate = 60;

std::string_view NamePart(std::string_view path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// Names are not length-checked beyond the three tests; a missing character
// reads as NUL.
char At(std::string_view name, size_t index) { return index < name.size() ? name[index] : '\0'; }

// The decimal digits that open the field, as atoi would read them.
uint16_t Field(std::string_view name, size_t at, size_t width) {
  unsigned value = 0;
  for (size_t i = at; i < at + width && std::isdigit(static_cast<unsigned char>(At(name, i)));
       ++i) {
    value = value * 10 + static_cast<unsigned>(At(name, i) - '0');
  }
  return static_cast<uint16_t>(value);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case digits count as 0 too: "a0" names no channel, while "A0" is 160, channels 5 and 7.
  return 0;
}

bool SamePeriod(std::string_view a, std::string_view b, size_t keep) {
  return a.size() >= keep && b.size() >= keep && a.substr(0, keep) == b.substr(0, keep);
}

// For H20130506-100000N00-03.krel the last ten characters are "00-03.krel", so the prefix ends
// with the event letter: a normal and an alarm file of the same second are two periods.
size_t PeriodPrefix(std::string_view path) {
  return path.size() > kPeriodSuffix ? path.size() - kPeriodSuffix : 0;
}

}  // namespace

CRecSearch& GetRecSearch() {
  static CFileSearchKrel policy;  // lives as long as the library: unloading frees it
  return policy;
}

std::unique_ptr<CRecFile> CFileSearchKrel::OpenFile(const char* path, int channel,
                                                    const PasswordEntry* passwords, int count,
                                                    int refuse, int* error) {
  auto file = std::make_unique<CFileKrel>();
  *error = file->Open(path, channel, passwords, count, refuse);
  if (*error != kFenuOk) return nullptr;
  return file;
}

const char* CFileSearchKrel::CheckFileName(const char* path) {
  const std::string_view name = NamePart(path);
  // The size test must precede the subtraction below, which would wrap for a name shorter than the
  // extension.
  if (At(name, 0) != 'H' || At(name, kDashAt) != '-' || name.size() < kExtension.size())
    return nullptr;
  const std::string_view tail = name.substr(name.size() - kExtension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return nullptr;
  }
  // The name is the tail of path, so this pointer is NUL-terminated and lives as long as path.
  return name.data();
}

int CFileSearchKrel::GetChannels(const char* path, std::vector<int>& channels) {
  if (!CheckFileName(path)) return 0;
  const std::string_view name = NamePart(path);
  const int mask = HexDigit(At(name, kMaskAt)) * 16 + HexDigit(At(name, kMaskAt + 1));
  for (int channel = 0; channel < kMaskChannels; ++channel) {
    if ((mask >> channel) & 1) channels.push_back(channel);
  }
  return 1;
}

bool CFileSearchKrel::IsAlarmFile(const char* path) { return At(NamePart(path), kEventAt) != 'N'; }

int CFileSearchKrel::GetStartTime(const char* path, SYSTEMTIME* start) {
  if (!CheckFileName(path)) return 0;
  const std::string_view name = NamePart(path);
  *start =
      SYSTEMTIME{Field(name, 1, 4),  Field(name, 5, 2),  0, Field(name, 7, 2), Field(name, 10, 2),
                 Field(name, 12, 2), Field(name, 14, 2), 0};
  return 1;
}

int CFileSearchKrel::GetFrameRate(const char* path, int* framesPerSecond) {
  if (!CheckFileName(path)) return 0;
  const char digit = At(NamePart(path), kMaskAt);
  // 'A' is 65 - 55 = 10 and 'Z' is 35; '0' gives 0 and 'z' 67, both out of range, so 25 is
  // reported.
  const int rate = digit > '9' ? digit - 55 : digit - 48;
  *framesPerSecond = rate >= 1 && rate <= kMaxFrameRate ? rate : kDefaultFrameRate;
  return 1;
}

ChannelSetRecord CFileSearchKrel::TakeGroup(std::vector<FileRecord>& files, size_t lead) {
  // The lead is copied and stays in files, so the callers' index remains valid; only records
  // behind it are erased.
  std::vector<FileRecord> members{files[lead]};
  const size_t keep = PeriodPrefix(members[0].path);
  for (auto it = files.begin() + static_cast<std::ptrdiff_t>(lead) + 1; it != files.end();) {
    if (SamePeriod(it->path, members[0].path, keep)) {
      members.push_back(std::move(*it));
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  ChannelSetRecord set{};
  set.start = members[0].start;
  for (int channel = 0; channel < kMaxSetMembers; ++channel) {
    // The first record of a channel wins, so the entries are distinct and in ascending channel
    // order. A path that CopyPath refuses leaves its channel out.
    for (const FileRecord& member : members) {
      if (member.channel != channel) continue;
      if (CopyPath(set.paths[set.count], member.path)) set.channels[set.count++] = channel;
      break;
    }
  }
  return set;
}

bool CFileSearchKrel::Report(ChannelSetRecord& set, void* user, SearchSetCallback callback) {
  if (set.count == 0 || !ProbeSet(set)) return false;
  set.alarm = IsAlarmFile(set.paths[0]) ? 1 : 0;
  callback(&set, user);
  return true;
}

int CFileSearchKrel::SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  std::vector<FileRecord> files;
  ListFiles(dayFolder ? dayFolder : "", kPattern, files);
  for (size_t lead = 0; lead < files.size(); ++lead) {
    ChannelSetRecord set = TakeGroup(files, lead);
    Report(set, user, callback);
  }
  return kFenuOk;
}

int CFileSearchKrel::SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  if (!path) return kFenuFail;
  const std::string_view given(path);
  const size_t separator = given.find_last_of("/\\");
  const std::string folder =
      separator == std::string_view::npos ? "./" : std::string(given.substr(0, separator + 1));
  std::vector<FileRecord> files;
  ListFiles(folder, kPattern, files);
  if (files.empty()) return kFenuFail;
  for (size_t lead = 0; lead < files.size(); ++lead) {
    // Only the listed path's prefix is compared: the given path may name any member of the period
    // and need not itself be listed.
    if (!SamePeriod(given, files[lead].path, PeriodPrefix(files[lead].path))) continue;
    ChannelSetRecord set = TakeGroup(files, lead);
    // At most one set is reported; when a group does not probe, the search goes on with a later
    // lead.
    if (Report(set, user, callback)) break;
  }
  return kFenuOk;
}
