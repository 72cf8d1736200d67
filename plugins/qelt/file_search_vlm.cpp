#include "plugins/qelt/file_search_vlm.h"

#include <cstring>

#include "plugins/qelt/file_h264.h"

namespace {

constexpr const char* kPattern = "*-*-*-*-*.grec";
constexpr size_t kNameLength = 43;

// Up to two decimal digits at position; stops at the first non-digit.
uint16_t TwoDigits(const char* name, size_t position) {
  uint16_t value = 0;
  for (size_t i = position; i < position + 2 && name[i] >= '0' && name[i] <= '9'; ++i) {
    value = static_cast<uint16_t>(value * 10 + (name[i] - '0'));
  }
  return value;
}

}  // namespace

CRecSearch& GetRecSearch() {
  static CFileSearchVLM policy;  // lives as long as the library: unloading frees it
  return policy;
}

std::unique_ptr<CRecFile> CFileSearchVLM::OpenFile(const char* path, int channel,
                                                   const PasswordEntry* passwords, int count,
                                                   int refuse, int* error) {
  auto file = std::make_unique<CFileH264>();
  *error = file->Open(path, channel, passwords, count, refuse);
  if (*error != kFenuOk) return nullptr;
  return file;
}

const char* CFileSearchVLM::CheckFileName(const char* path) {
  if (!path) return nullptr;
  const char* slash = std::strrchr(path, '/');
  if (!slash) slash = std::strrchr(path, '\\');
  const char* name = slash ? slash + 1 : path;
  if (std::strlen(name) != kNameLength) return nullptr;
  for (size_t dash : {8, 15, 22, 29}) {
    if (name[dash] != '-') return nullptr;
  }
  return name;
}

int CFileSearchVLM::GetChannels(const char* path, std::vector<int>& channels) {
  const char* name = CheckFileName(path);
  if (!name) return 0;
  channels.push_back(name[35] - '1');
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
  const int rate = name[32] - '0';
  // A rate no recorder uses would stall or flood the player.
  *framesPerSecond = rate >= 1 && rate <= 60 ? rate : 25;
  return 1;
}

int CFileSearchVLM::SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) {
  return SearchFileByPattern(dayFolder, kPattern, user, callback);
}

int CFileSearchVLM::SearchMatchFile(const char* path, void* user, SearchSetCallback callback) {
  return SearchMatchFileByPattern(path, kPattern, user, callback);
}
