/*
 * Answers questions about clock, user, screen and kernel from system calls, sysfs and the
 * environment. Callers go through Current(), which reads one shared pointer that Replace() can
 * switch to other facts, and the virtual methods then answer from there. The real facts keep no
 * state, so each call asks the system again. A source that gives no answer yields a fallback text,
 * zeros or nothing.
 */
#include "ferrolog/host_facts.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ferrolog {
namespace {

// Login names longer than this did not fit the name buffer the logs allow for.
constexpr size_t kUserNameRoom = 100;

const CHostFacts kRealFacts;
const CHostFacts* g_facts = &kRealFacts;

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  // A file that cannot be opened leaves the line empty, so callers see a missing file and a blank
  // first line alike.
  std::getline(in, line);
  return line;
}

// The first mode of the first connected display ("1920x1080"), if any.
std::optional<std::string> ConnectedDisplayMode() {
  std::error_code error;
  std::vector<std::filesystem::path> connectors;
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/drm", error)) {
    connectors.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the choice among several displays repeatable.
  std::sort(connectors.begin(), connectors.end());
  for (const auto& connector : connectors) {
    if (FirstLine(connector / "status") != "connected") continue;
    const std::string mode = FirstLine(connector / "modes");
    if (!mode.empty()) return mode;
  }
  return std::nullopt;
}

}  // namespace

uint32_t CHostFacts::TickCount() const {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, which gives the wrap at 2^32.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::time_t CHostFacts::Now() const { return std::time(nullptr); }

std::string CHostFacts::UserName() const {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives a return of 0 with found still null, so both are tested.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return "Unknown";
  }
  // pw_name points into buffer, so the name is copied out.
  const std::string name = found->pw_name;
  return name.empty() || name.size() >= kUserNameRoom ? "Unknown" : name;
}

std::string CHostFacts::Resolution() const {
  if (std::optional<std::string> mode = ConnectedDisplayMode()) {
    int width = 0, height = 0;
    // A suffix after the height is dropped: "1920x1080i" gives "1920x1080".
    if (std::sscanf(mode->c_str(), "%dx%d", &width, &height) == 2) {
      return std::to_string(width) + "x" + std::to_string(height);
    }
  }
  int width = 0, height = 0;
  const std::string size = FirstLine("/sys/class/graphics/fb0/virtual_size");
  if (std::sscanf(size.c_str(), "%d,%d", &width, &height) != 2) width = height = 0;
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string CHostFacts::Platform() const {
  utsname names{};
  if (uname(&names) != 0 || names.sysname[0] == '\0') return "Unknown";
  return names.sysname;
}

std::string CHostFacts::OsVersion() const {
  int major = 0, minor = 0, build = 0;
  std::string text;
  utsname names{};
  if (uname(&names) == 0) {
    // Parts that do not parse stay 0: release "5.15-rc1" gives "5.15 Build 0".
    std::sscanf(names.release, "%d.%d.%d", &major, &minor, &build);
    text = names.version;
  }
  return std::to_string(major) + "." + std::to_string(minor) + " Build " + std::to_string(build) +
         " " + text;
}

std::optional<std::string> CHostFacts::TempFolder() const {
  std::filesystem::path state;
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Relative paths are ignored, since they would depend on the working directory.
  if (stateHome && stateHome[0] == '/') {
    state = stateHome;
  } else if (home && home[0] == '/') {
    state = std::filesystem::path(home) / ".local" / "state";
  } else {
    return std::nullopt;
  }
  return (state / "tarnview" / "ferrolog").string() + "/";
}

const CHostFacts& CHostFacts::Current() { return *g_facts; }

void CHostFacts::Replace(const CHostFacts* facts) { g_facts = facts ? facts : &kRealFacts; }

}  // namespace ferrolog
