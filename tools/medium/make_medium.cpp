// tarnview-make-medium: writes a sample recorder medium into a folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/utility.h"
#include "tools/medium/medium_generator.h"

namespace {

// Command-line front of the medium generator. main starts from the default MediumOptions, lets
// ParseArguments overwrite what the command line names, and passes the result to GenerateMedium.
// Parsing checks mostly the form of a value; the ranges are left to ValidateOptions, which
// GenerateMedium calls first. Bad arguments print the usage and exit with 2, a failed generation
// prints its error and exits with 1.
void Usage() {
  std::fprintf(
      stderr,
      "usage: tarnview-make-medium --out FOLDER [--channels N] [--seconds N | --minutes N]\n"
      "       [--periods N] [--size WIDTHxHEIGHT] [--fps N] [--formats grec,h264,264,avi,krel]\n"
      "       [--start YYYY-MM-DDTHH:MM:SS] [--password TEXT] [--event-logs tesk|pellam]\n"
      "       [--start-offsets MS,MS,...]   (channel c starts the c-th offset late)\n"
      "       [--picture test|realistic]\n"
      "       [--jobs N]   (channels encoded at once; default: one per processor)\n");
}

bool ParseInt(const char* text, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // Refuses empty text, trailing characters such as "12x", and values outside 0 to 1000000; the
  // upper bound also catches strtol's overflow result before the cast to int. *out stays unchanged
  // on a refusal.
  if (!*text || *end || value < 0 || value > 1000000) return false;
  *out = static_cast<int>(value);
  return true;
}

bool ParseStart(const char* text, SYSTEMTIME* out) {
  unsigned y, mo, d, h, mi, s;
  char tail;
  // The trailing %c detects leftover text: "2013-05-01T06:10:00" converts six fields, while a "Z"
  // after it makes seven and is refused.
  if (std::sscanf(text, "%4u-%2u-%2uT%2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  *out = SYSTEMTIME{static_cast<uint16_t>(y),
                    static_cast<uint16_t>(mo),
                    0,
                    static_cast<uint16_t>(d),
                    static_cast<uint16_t>(h),
                    static_cast<uint16_t>(mi),
                    static_cast<uint16_t>(s),
                    0};
  return true;
}

bool ParseArguments(int argc, char** argv, MediumOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each option takes a value, so a last argument standing alone is an error.
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--out") {
      o.root = value;
    } else if (arg == "--channels") {
      ok = ParseInt(value, &o.channels);
    } else if (arg == "--seconds") {
      ok = ParseInt(value, &o.seconds);
    } else if (arg == "--minutes") {
      // The limit is tested in minutes, before the conversion: 1440 minutes become 86400 seconds.
      // --seconds sets the same field, so the later of the two options wins.
      ok = ParseInt(value, &o.seconds) && o.seconds <= 24 * 60;
      o.seconds *= 60;
    } else if (arg == "--periods") {
      ok = ParseInt(value, &o.periods);
    } else if (arg == "--fps") {
      ok = ParseInt(value, &o.fps);
    } else if (arg == "--jobs") {
      ok = ParseInt(value, &o.jobs) && o.jobs > 0;
    } else if (arg == "--picture") {
      ok = std::strcmp(value, "test") == 0 || std::strcmp(value, "realistic") == 0;
      o.realistic = std::strcmp(value, "realistic") == 0;
    } else if (arg == "--size") {
      ok = std::sscanf(value, "%dx%d", &o.width, &o.height) == 2;
    } else if (arg == "--formats") {
      // The list replaces the default formats instead of adding to them.
      o.formats.clear();
      SplitString(value, ',', o.formats);
    } else if (arg == "--password") {
      o.password = value;
    } else if (arg == "--event-logs") {
      o.eventLogs = value;
    } else if (arg == "--start-offsets") {
      o.startOffsetsMs.clear();
      std::vector<std::string> parts;
      SplitString(value, ',', parts);
      for (const std::string& part : parts) {
        int offset = 0;
        // Once a part fails, ok stays false and the remaining parts are not parsed. A part's
        // position in the list is its channel number.
        ok = ok && ParseInt(part.c_str(), &offset);
        o.startOffsetsMs.push_back(offset);
      }
    } else if (arg == "--start") {
      ok = ParseStart(value, &o.start);
    } else {
      return false;
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  MediumOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return 2;
  }
  MediumResult result;
  std::string error;
  if (!GenerateMedium(options, result, &error)) {
    std::fprintf(stderr, "tarnview-make-medium: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %zu recordings in %zu day folders under %s\n", result.recordings.size(),
              result.dayFolders.size(), options.root.c_str());
  return 0;
}
