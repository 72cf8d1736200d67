/*
 * Looks texts up in the cache, then in the user's copy, then in the installed file. SetFile
 * chooses the installed file and must succeed before Lookup or SetText can do anything. The cache,
 * the path and the files are used under one lock.
 */
#include "app/core/language.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "app/core/app_folders.h"
#include "app/core/shell_utility.h"
#include "base/auto_lock.h"
#include "platform/core/profile_file.h"

namespace {

constexpr char kSection[] = "STRING";
constexpr size_t kTextChars = 258;

CLanguage* instance = nullptr;

bool CanRead(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Without a '/', npos + 1 wraps to 0 and the whole text is the name.
std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

CLanguage* CLanguage::GetInstance() {
  if (!instance) instance = new CLanguage(AppFolders::Default().config + "Language/");
  return instance;
}

void CLanguage::Release() {
  delete instance;
  instance = nullptr;
}

CLanguage::CLanguage(std::string userFolder) : userFolder_(std::move(userFolder)) {}

int CLanguage::SetFile(const std::string& path) {
  CAutoLock hold(&lock_);
  if (path == path_ || !CanRead(path)) return 0;
  path_ = path;
  // The cached texts belong to the previous file.
  cache_.clear();
  return 1;
}

std::string CLanguage::GetText(int number) {
  std::string text;
  Lookup(number, text);
  return text;
}

int CLanguage::Lookup(int number, std::string& text) {
  CAutoLock hold(&lock_);
  if (const auto found = cache_.find(number); found != cache_.end()) {
    text = found->second;
    return 1;
  }
  if (path_.empty()) return 0;
  const std::string key = std::to_string(number);
  std::string value = platform::GetProfileString(GetUserCopyPath(), kSection, key, "");
  // An empty text in the user's copy counts as missing, so the installed text shows again.
  if (value.empty()) value = platform::GetProfileString(path_, kSection, key, "");
  value = CutUtf8(value, kTextChars);
  if (value.empty()) return 0;
  cache_[number] = value;
  text = value;
  return 1;
}

int CLanguage::SetText(const std::string& number, const std::string& text) {
  CAutoLock hold(&lock_);
  if (path_.empty() || !CreatePrivateFolder(userFolder_)) return 0;
  const bool written = platform::ModifyProfile(
      GetUserCopyPath(), 0600,
      [&](platform::ProfileFile& file) { return file.Set(kSection, number, text); });
  if (!written) return 0;
  char* end = nullptr;
  const long value = std::strtol(number.c_str(), &end, 10);
  // Only a number that is decimal to its end has a cache entry to drop; after writing "12", the
  // next Lookup of 12 reads the new text from the file.
  if (end && *end == '\0') cache_.erase(static_cast<int>(value));
  return 1;
}

std::string CLanguage::GetUserCopyPath() {
  // Lookup and SetText call this while holding lock_, so the lock must let the same thread take it
  // again.
  CAutoLock hold(&lock_);
  return userFolder_ + FileName(path_);
}
