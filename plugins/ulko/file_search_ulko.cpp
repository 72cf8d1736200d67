/*
 * Turns fixed character positions of a recording's name into its channel, alarm state, start time
 * and frame rate. Each query first passes the path through CheckFileName, which yields the bare
 * name or null, so no name of the wrong shape is decoded. A failed check leaves the caller's
 * outputs untouched.
 */
#include "plugins/ulko/file_search_ulko.h"

#include <cstring>

#include "plugins/framework/channel_digit.h"

namespace {

constexpr size_t kNameLength = 32;

}  // namespace

CFileSearchUlko::CFileSearchUlko() : CPatternRecSearch("*-*-*-*-*.h264") {}

CRecSearch& GetRecSearch() {
  static CFileSearchUlko policy;  // lives as long as the library: unloading frees it
  return policy;
}

const char* CFileSearchUlko::CheckFileName(const char* path) {
  if (!path) return nullptr;
  const char* name = FileNameOf(path);
  // Tested before the indexing below: exactly 32 characters keep the offsets used here, up to 25,
  // in range.
  if (std::strlen(name) != kNameLength) return nullptr;
  for (size_t dash : {3, 6, 13, 20}) {
    if (name[dash] != '-') return nullptr;
  }
  return name;
}

int CFileSearchUlko::GetChannels(const char* path, std::vector<int>& channels) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  channels.push_back(ChannelOfDigit(name[5]));
  return 1;
}

bool CFileSearchUlko::IsAlarmFile(const char* path) {
  const char* name = CheckFileName(path);
  return name && name[25] != '0';
}

int CFileSearchUlko::GetStartTime(const char* path, SYSTEMTIME* start) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  start->wYear = 2012;
  start->wMonth = 1;
  start->wDay = 1;
  start->wHour = TwoDigits(name, 7);
  start->wMinute = TwoDigits(name, 9);
  start->wSecond = TwoDigits(name, 11);
  return 1;
}

int CFileSearchUlko::GetFrameRate(const char* path, int* framesPerSecond) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  // Bytes from 0x80 turn negative on every platform and so end at 25; 0x7f gives 31 and is cut to
  // 30.
  const int rate = static_cast<signed char>(name[24]) - 96;
  // A rate no recorder uses would stall or flood the player.
  *framesPerSecond = rate < 1 ? 25 : rate > 30 ? 30 : rate;
  return 1;
}
