// Grouping of listed recordings into channel sets: files of one period start
// within a few seconds of each other, one per channel, at most four a set.
#include <algorithm>
#include <cstdlib>

#include "base/utility.h"
#include "plugins/framework/rec_search.h"

namespace {

constexpr size_t kMaxGroupedMembers = 4;
constexpr int kStartToleranceSeconds = 3;

bool SameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

bool WithinTolerance(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return std::abs(SystemTimeDiffSeconds(a, b)) <= kStartToleranceSeconds;
}

bool HasChannel(const std::vector<FileRecord>& members, int channel) {
  return std::any_of(members.begin(), members.end(), [&](const FileRecord& r) { return r.channel == channel; });
}

// Moves the pending records that join the seed's set into members, in list
// order, while the set has room; a channel joins once.
template <typename Joins>
void JoinPass(SYSTEMTIME seedStart, std::vector<FileRecord>& pending, std::vector<FileRecord>& members,
              Joins joins) {
  for (auto it = pending.begin(); it != pending.end() && members.size() < kMaxGroupedMembers;) {
    if (joins(it->start, seedStart) && !HasChannel(members, it->channel)) {
      members.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
}

// Builds the set of seed: first the records of the very same second, then
// those a few seconds off. Members leave pending.
ChannelSetRecord TakeSet(FileRecord seed, std::vector<FileRecord>& pending) {
  const SYSTEMTIME seedStart = seed.start;
  std::vector<FileRecord> members{std::move(seed)};
  JoinPass(seedStart, pending, members, SameSecond);
  JoinPass(seedStart, pending, members, WithinTolerance);

  ChannelSetRecord set{};
  set.start = seedStart;
  for (int channel = 0; channel < kMaxSetMembers; ++channel) {
    for (const FileRecord& member : members) {
      if (member.channel != channel || !CopyPath(set.paths[set.count], member.path)) continue;
      set.channels[set.count++] = channel;
    }
  }
  return set;
}

}  // namespace

bool CRecSearch::ProbeSet(ChannelSetRecord& set) {
  for (int i = 0; i < set.count; ++i) {
    int error = kFenuFail;
    std::unique_ptr<CRecFile> file = OpenFile(set.paths[i], set.channels[i], nullptr, 0, 0, &error);
    if (!file) return false;
    FileInfo info{};
    file->GetFileInfo(&info);
    // A member that recorded nothing cannot tell the period's length; a later
    // one may.
    if (info.durationMs == 0 && i + 1 < set.count) continue;
    file->GetIONames(&set.ioNames);
    if (info.start.wYear != 0) {
      set.start = info.start;
    } else {
      GetStartTime(set.paths[i], &set.start);
    }
    set.durationMs = info.durationMs;
    set.alarm = IsAlarmFile(set.paths[i]) ? 1 : 0;
    return true;
  }
  return false;
}

int CRecSearch::SearchFileByPattern(const char* dayFolder, std::string_view pattern, void* user,
                                    SearchSetCallback callback) {
  std::vector<FileRecord> pending;
  ListFiles(dayFolder ? dayFolder : "", pattern, pending);
  while (!pending.empty()) {
    FileRecord seed = std::move(pending.front());
    pending.erase(pending.begin());
    ChannelSetRecord set = TakeSet(std::move(seed), pending);
    if (set.count > 0 && ProbeSet(set)) callback(&set, user);
  }
  return kFenuOk;
}

int CRecSearch::SearchMatchFileByPattern(const char* path, std::string_view pattern, void* user,
                                         SearchSetCallback callback) {
  if (!path) return kFenuOk;
  SYSTEMTIME target{};
  GetStartTime(path, &target);
  const std::string text(path);
  const size_t slash = text.rfind('/');
  std::vector<FileRecord> pending;
  ListFiles(slash == std::string::npos ? "./" : text.substr(0, slash + 1), pattern, pending);
  while (!pending.empty()) {
    FileRecord seed = std::move(pending.front());
    pending.erase(pending.begin());
    if (!WithinTolerance(seed.start, target)) continue;
    ChannelSetRecord set = TakeSet(std::move(seed), pending);
    if (set.count > 0 && ProbeSet(set)) {
      callback(&set, user);
      break;
    }
  }
  return kFenuOk;
}
