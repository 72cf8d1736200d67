/*
 * Takes a recording's channel, event flag, start time and frame rate from its file name alone.
 * Each getter first has CheckFileName verify the shape, then reads fixed positions. A name that
 * fails gives 0 or false and leaves the outputs untouched.
 */
#include "plugins/qelt/file_search_vlm.h"

#include <cstring>

#include "plugins/framework/channel_digit.h"

namespace {

constexpr size_t kNameLength = 43;

}  // namespace

CFileSearchVLM::CFileSearchVLM() : CPatternRecSearch("*-*-*-*-*.grec") {}

CRecSearch& GetRecSearch() {
  static CFileSearchVLM policy;  // lives as long as the library: unloading frees it
  return policy;
}

// Only the length and the four dashes are checked, so the characters between them may be anything.
const char* CFileSearchVLM::CheckFileName(const char* path) {
  if (!path) return nullptr;
  const char* name = FileNameOf(path);
  if (std::strlen(name) != kNameLength) return nullptr;
  for (size_t dash : {8, 15, 22, 29}) {
    if (name[dash] != '-') return nullptr;
  }
  return name;
}

int CFileSearchVLM::GetChannels(const char* path, std::vector<int>& channels) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  // Appended without clearing what the caller's list already holds.
  channels.push_back(ChannelOfDigit(name[35]));
  return 1;
}

bool CFileSearchVLM::IsAlarmFile(const char* path) {
  const char* name = CheckFileName(path);
  return name && name[33] != '0' && name[33] != '1';
}

int CFileSearchVLM::GetStartTime(const char* path, SYSTEMTIME* start) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  start->wYear = static_cast<uint16_t>(2000 + TwoDigits(name, 9));
  start->wMonth = TwoDigits(name, 11);
  start->wDay = TwoDigits(name, 13);
  start->wHour = TwoDigits(name, 16);
  start->wMinute = TwoDigits(name, 18);
  start->wSecond = TwoDigits(name, 20);
  return 1;
}

int CFileSearchVLM::GetFrameRate(const char* path, int* framesPerSecond) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  // 'I' gives 73 - 48 = 25 and 'l' gives 60; 'z' gives 74 and falls back to 25.
  const int rate = name[32] - '0';
  // A rate no recorder uses would stall or flood the player.
  *framesPerSecond = rate >= 1 && rate <= 60 ? rate : 25;
  return 1;
}
