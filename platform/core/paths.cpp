/*
 * Finds the program's and the user's folders and manages one private temporary folder. The
 * per-user folders take an absolute path from the environment or fall back below HomeFolder. The
 * temporary folder's path is kept in tempFolder under tempMutex: PrivateTempFolder creates it on
 * demand and CreatePrivateTempFile puts files into it. Its name carries the process id, by which
 * RemoveStaleTempFolders recognizes what an ended process left behind.
 */
#include "platform/core/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

std::string ReadExeLink() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.string();
}

std::string HomeFolder() {
  const char* home = getenv("HOME");
  // A relative HOME is passed over for the password database, and "/" is the last resort.
  if (home && home[0] == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return "/";
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  const char* value = getenv(variable);
  if (value && value[0] == '/') return value;
  return HomeFolder() + "/" + fallbackBelowHome;
}

// Guards tempFolder, which is empty while this process has no temporary folder.
std::mutex tempMutex;
std::string tempFolder;

constexpr std::string_view kTempPrefix = "tarnview-";

std::string TempBase() {
  const char* base = getenv("TMPDIR");
  return base && base[0] == '/' ? base : "/tmp";
}

// The owner's process id from a name "tarnview-<pid>-XXXXXX"; 0 for any other name.
pid_t TempFolderOwner(std::string_view name) {
  if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return 0;
  name.remove_prefix(kTempPrefix.size());
  const size_t dash = name.find('-');
  // Allows one to nine digits, so the number stays below 2^31. For "tarnview-1234-abcdef" the
  // remaining name is "1234-abcdef", dash is 4 and the result 1234.
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
  pid_t pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 tests for the process without sending anything. A failure with EPERM means it runs
// under another user, so ESRCH alone counts as gone.
bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

const std::string& ProgramPath() {
  static const std::string path = ReadExeLink();
  return path;
}

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    const std::string& exe = ProgramPath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
  }();
  return folder;
}

std::string ConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string DataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string CacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string RuntimeFolder() {
  const char* value = getenv("XDG_RUNTIME_DIR");
  if (value && value[0] == '/') return value;
  return ConfigFolder();
}

// Works upwards until a folder exists, then creates on the way back. For "/a/b/c" with just "/a"
// present, the calls reach "/a", which ends the recursion, and then make "/a/b" and "/a/b/c". The
// umask can take bits away from mode.
bool CreateFolders(const std::string& path, mode_t mode) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return false;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !CreateFolders(folder.substr(0, slash), mode))
    return false;
  // EEXIST covers another process or thread creating the folder between the stat above and this
  // call.
  return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

bool CreatePrivateFolders(const std::string& path) {
  if (!CreateFolders(path, 0700)) return false;
  struct stat st {};
  // The mask includes the setuid, setgid and sticky bits, so a folder carrying one of them is
  // reset too.
  return stat(path.c_str(), &st) == 0 &&
         ((st.st_mode & 07777) == 0700 || chmod(path.c_str(), 0700) == 0);
}

bool PrivateTempFolder(std::string& out) {
  std::lock_guard<std::mutex> hold(tempMutex);
  if (tempFolder.empty()) {
    // The process id in the name tells a later start whether the owner still runs.
    std::string pattern =
        TempBase() + "/" + std::string(kTempPrefix) + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data())) return false;  // mkdtemp makes it 0700
    tempFolder = pattern;
    // As a static this registers the handler once, even when the folder is removed and made again.
    static const bool removedAtExit = std::atexit(RemovePrivateTempFolder) == 0;
    (void)removedAtExit;
  }
  out = tempFolder;
  return true;
}

void RemovePrivateTempFolder() {
  // The mutex is not recursive, so a caller must not already hold it.
  std::lock_guard<std::mutex> hold(tempMutex);
  if (tempFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(tempFolder, ignored);  // does not follow links
  tempFolder.clear();
}

void RemoveStaleTempFolders() {
  std::error_code error;
  // When the base folder cannot be opened, the iterator equals the end and the loop does not run.
  for (const auto& entry : std::filesystem::directory_iterator(TempBase(), error)) {
    const std::string name = entry.path().filename().string();
    const pid_t owner = TempFolderOwner(name);
    struct stat st {};
    // Removal needs a name with a foreign process id, a real folder rather than a link, this user
    // as its owner, and a process that is gone. If another program has since taken the id, the
    // folder stays for a later call.
    if (owner <= 0 || owner == getpid() || lstat(entry.path().c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != getuid() || !ProcessGone(owner))
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);  // does not follow links
  }
}

int CreatePrivateTempFile(std::string_view name, std::string& path) {
  // Keeps the file directly inside the folder. A NUL is refused because c_str() would cut the name
  // there.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return -1;
  std::string folder;
  if (!PrivateTempFolder(folder)) return -1;
  const std::string full = folder + "/" + std::string(name);
  // O_EXCL makes an existing name fail, a link included. The caller owns the descriptor and has to
  // close it.
  const int fd = open(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) path = full;
  return fd;
}

}  // namespace platform
