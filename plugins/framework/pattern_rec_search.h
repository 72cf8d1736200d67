// A policy whose recordings hold one channel each, are named after a fixed
// pattern and group into channel sets by the generic set search.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "plugins/framework/rec_search.h"

template <typename File>
class CPatternRecSearch : public CRecSearch {
 public:
  std::unique_ptr<CRecFile> OpenFile(const char* path, int channel, const PasswordEntry* passwords, int count,
                                     int refuse, int* error) override {
    auto file = std::make_unique<File>();
    *error = file->Open(path, channel, passwords, count, refuse);
    if (*error != kFenuOk) return nullptr;
    return file;
  }
  int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback) override {
    return SearchFileByPattern(dayFolder, pattern_, user, callback);
  }
  int SearchMatchFile(const char* path, void* user, SearchSetCallback callback) override {
    return SearchMatchFileByPattern(path, pattern_, user, callback);
  }

 protected:
  explicit CPatternRecSearch(std::string_view pattern) : pattern_(pattern) {}

  // The file name part of path (after the last '/', or else the last '\').
  static const char* FileNameOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
  }

  // Up to two decimal digits at position; stops at the first non-digit.
  static uint16_t TwoDigits(const char* name, size_t position) {
    uint16_t value = 0;
    for (size_t i = position; i < position + 2 && name[i] >= '0' && name[i] <= '9'; ++i) {
      value = static_cast<uint16_t>(value * 10 + (name[i] - '0'));
    }
    return value;
  }

 private:
  std::string_view pattern_;
};
