/*
 * Makes uniquely named bitmap files, sweeps a folder of leftover ones, and replaces a file's
 * content in one step. MakeTempBmpPath gives its names the ending that DeleteTempBitmaps looks
 * for. Both creating functions take a number from an atomic counter, so threads can call them at
 * once, and retry only when the name is already taken. Failure is told by an empty path or by
 * false, without an exception of their own.
 */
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
  // A slash would make the prefix name another folder, so it is refused before anything is
  // created.
  if (prefix.find('/') != std::string_view::npos) return {};
  // The number only keeps names apart; the exclusive create decides.
  static std::atomic<unsigned> counter{1};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char number[16];
    // The mask keeps the number to four hex digits, so names repeat after 65536 calls: a counter
    // of 0x1000A gives "A" again.
    std::snprintf(number, sizeof number, "%X", counter.fetch_add(1) & 0xFFFF);
    std::string path;
    const int fd = platform::CreatePrivateTempFile(std::string(prefix) + number + ".tmp.bmp", path);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // errno must be read before any other call can change it. Errors other than a taken name would
    // only repeat, so they end the loop.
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
    // Judges the entry itself, not what it points to: a link named x.bmp is removed and its target
    // stays. Folders are skipped.
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
      continue;
    unlinkat(dirFd, entry->d_name, 0);
  }
  // Closes dirFd as well, since the descriptor belongs to the directory stream.
  closedir(dir);
}

bool ReplaceFileWith(const std::string& path,
                     const std::function<bool(const std::string&)>& write) {
  struct stat st {};
  // A rename over a link would replace the link and leave its target as it was, so links are
  // refused. A path that does not exist yet passes.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
  // Created with 0666 and the exclusive flag, so the kernel applies the umask
  // as for any new file of the user (asking for the umask would change it
  // for every thread meanwhile).
  static std::atomic<unsigned> counter{1};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%d-%u.tmp", static_cast<int>(getpid()),
                  counter.fetch_add(1));
    // The temporary name lies in the folder of path, because rename cannot move a file between
    // file systems.
    const std::string temp = path + suffix;
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    close(fd);
    // Readers of path see the old content or the new, never half of it. Once write has run there
    // is no further attempt: a failure removes the temporary file and leaves path untouched.
    if (write(temp) && rename(temp.c_str(), path.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
  }
  return false;
}
