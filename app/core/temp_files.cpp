#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>

#include "app/core/shell_utility.h"
#include "platform/core/paths.h"

namespace {

bool EndsWithBmp(const char* name) {
  const std::string text(name);
  if (text.size() < 4) return false;
  std::string end = text.substr(text.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".bmp";
}

}  // namespace

std::string MakeTempBmpPath(std::string_view prefix) {
  if (prefix.find('/') != std::string_view::npos) return {};
  // The number only keeps names apart; the exclusive create decides.
  static std::atomic<unsigned> counter{1};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char number[16];
    std::snprintf(number, sizeof number, "%X", counter.fetch_add(1) & 0xFFFF);
    std::string path;
    const int fd = platform::CreatePrivateTempFile(std::string(prefix) + number + ".tmp.bmp", path);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

void DeleteTempBitmaps() {
  std::string folder;
  if (!platform::PrivateTempFolder(folder)) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    if (!EndsWithBmp(entry->d_name)) continue;
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
      continue;
    unlinkat(dirFd, entry->d_name, 0);
  }
  closedir(dir);
}
