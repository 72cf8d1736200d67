/*
 * Builds an output name from a recording's path and claims it on disk. OutputStem reduces the path
 * to a usable name, ShiftStemTime can move the time inside it, and CreateOutputFile turns the
 * result into a new empty file. The functions share no state, so the caller passes the stem from
 * one to the next.
 */
#include "app/export/output_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Enough for every group of a medium; beyond it something else is wrong.
constexpr int kMaxSuffix = 9999;

// The remainders keep each field to two digits, so the text has the six characters ShiftStemTime
// replaces: 9:05:07 gives "090507".
std::string Hms(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d%02d%02d", time.wHour % 100, time.wMinute % 100,
                time.wSecond % 100);
  return text;
}

}  // namespace

std::string OutputStem(std::string_view recordingPath) {
  const size_t slash = recordingPath.find_last_of("/\\");
  std::string_view name =
      slash == std::string_view::npos ? recordingPath : recordingPath.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A dot in first place is not taken as an extension, so ".avi" stays whole instead of becoming
  // empty.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  std::string stem;
  for (const char c : name) {
    // Without the cast, bytes of 0x80 and above would be negative where char is signed, and UTF-8
    // letters would be dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) stem += c;
  }
  if (stem.find_first_not_of('.') == std::string::npos) stem = "video";
  return stem;
}

std::string ShiftStemTime(std::string stem, const SYSTEMTIME& groupStart,
                          const SYSTEMTIME& rangeStart) {
  const size_t at = stem.find(Hms(groupStart));
  // A stem without the start time is returned unchanged. With a range from 09:20:00, "ch01_090507"
  // becomes "ch01_092000".
  if (at != std::string::npos) stem.replace(at, 6, Hms(rangeStart));
  return stem;
}

std::string CreateOutputFile(const std::string& folder, const std::string& stem,
                             std::string_view extension, std::string* error) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  base += stem;
  for (int n = 0; n <= kMaxSuffix; ++n) {
    std::string path =
        base + (n ? "_" + std::to_string(n) : std::string()) + std::string(extension);
    // O_EXCL makes the test and the creation one step, so two conversions cannot get the same
    // name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only a taken name is worth another suffix; an error such as a missing folder would recur for
    // each one.
    if (errno != EEXIST) {
      if (error) *error = path + ": " + std::strerror(errno);
      return {};
    }
  }
  if (error) *error = base + ": every name is taken";
  return {};
}
