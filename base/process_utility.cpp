// Process helpers of utility.h, read from /proc.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "base/utility.h"
#include "platform/core/paths.h"

extern char** environ;

namespace {

// Without a slash, npos + 1 is 0 and the whole name is kept.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The exe link cannot be read for kernel threads, for processes that have ended or where
// permission is lacking; the result is then empty.
std::string ExecutableOf(pid_t id) {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/" + std::to_string(id) + "/exe", error);
  return error ? std::string() : path.string();
}

// Calls visit with each running process whose executable can be read,
// until visit returns true.
void ForEachProcess(const std::function<bool(pid_t, const std::string&)>& visit) {
  // The deleter closes the directory on each way out, including the early return once visit is
  // satisfied.
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return;
  while (const dirent* entry = readdir(proc.get())) {
    // Process folders are named by their number; other entries of /proc are skipped.
    if (!IsAllDigits(entry->d_name)) continue;
    const pid_t id = static_cast<pid_t>(std::atol(entry->d_name));
    const std::string exe = ExecutableOf(id);
    if (!exe.empty() && visit(id, exe)) return;
  }
}

}  // namespace

// The calling process is found as well, so another instance means at least two matches. File names
// are compared without their folders, so a copy started from elsewhere counts too.
bool IsOtherInstanceRunning() {
  const std::string own = BaseName(platform::ProgramPath());
  int count = 0;
  ForEachProcess([&](pid_t, const std::string& exe) {
    count += EqualNoCase(BaseName(exe), own);
    return count >= 2;
  });
  return count >= 2;
}

// Checks twice, a second apart. True means that both checks found another instance, and comes
// after about two seconds.
bool WaitForOtherInstance() {
  for (int round = 0; round < 2; ++round) {
    if (!IsOtherInstanceRunning()) return false;
    sleep(1);
  }
  return true;
}

// The returned descriptor is the lock: the caller keeps it open for as long as it claims the name,
// and closing it or ending the process releases it. -1 stands both for a name already taken and
// for a failure.
int CreateSingleMutex(const std::string& name) {
  // The name becomes part of a file name: a slash would lead into another folder, and a zero
  // character would cut the path short.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
    return -1;
  const std::string folder = platform::RuntimeFolder();
  if (!platform::CreateFolders(folder, 0700)) return -1;
  const std::string path = folder + "/tarnview-" + name + ".lock";
  // O_CLOEXEC keeps programs started by RunProgram from inheriting the descriptor and holding the
  // lock after this process ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // LOCK_NB fails at once instead of waiting. A second call with the same name in this process
  // fails too, because flock locks belong to the opened file.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Takes the first match in the order of /proc; outId is untouched when there is none.
bool FindProcessByName(const std::string& executableName, pid_t& outId) {
  bool found = false;
  ForEachProcess([&](pid_t id, const std::string& exe) {
    if (EqualNoCase(BaseName(exe), executableName)) {
      outId = id;
      found = true;
    }
    return found;
  });
  return found;
}

bool GetProcessFilePath(pid_t id, std::string& out) {
  const std::string path = ExecutableOf(id);
  if (path.empty() || !FitsPathBuffer(path)) return false;
  out = path;
  return true;
}

// out receives a duration, not a date: wDay is the number of full days, and the fields above it
// stay zero.
bool GetProcessUpTime(pid_t id, SYSTEMTIME& out) {
  std::ifstream file("/proc/" + std::to_string(id) + "/stat");
  std::string stat;
  std::getline(file, stat);
  // The command name in parentheses may hold blanks; fields follow the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  // The text after ')' begins with the third field, so twenty reads end at the 22nd.
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20; ++i) fields >> field;  // the 22nd field: start time in ticks
  if (!fields) return false;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  // Start times count from boot, so the current time must come from the boot clock, not the wall
  // clock.
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return false;
  const long long started = std::atoll(field.c_str()) / ticksPerSecond;
  const long long seconds = now.tv_sec > started ? now.tv_sec - started : 0;
  out = SYSTEMTIME{};
  // For example, 93784 seconds become 1 day, 2 hours, 3 minutes and 4 seconds.
  out.wDay = static_cast<uint16_t>(seconds / 86400);
  out.wHour = static_cast<uint16_t>(seconds / 3600 % 24);
  out.wMinute = static_cast<uint16_t>(seconds / 60 % 60);
  out.wSecond = static_cast<uint16_t>(seconds % 60);
  return true;
}

bool EnableDebugPrivilege() { return false; }

bool KillProcess(pid_t) { return false; }

bool KillProcessesByPath(const std::string&) { return false; }

bool RunProgram(const std::string& application, const std::vector<std::string>& arguments) {
  // The array points into the caller's strings, which outlive the call below. The program itself
  // comes first and a null pointer ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(application.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, application.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  // A child that has ended remains a zombie until it is waited for. The detached thread does that,
  // so the caller does not block and never learns the exit status.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

bool StartOwnExecutable() {
  const std::string& path = platform::ProgramPath();
  return !path.empty() && RunProgram(path, {});
}
