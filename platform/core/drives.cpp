/*
 * Turns the kernel's mount table into a list of drives. ListDrives reads the table whole and
 * passes it to ParseMountTable, which splits each line at blanks, filters by device and mount
 * point, and removes repeated mount points.
 */
#include "platform/core/drives.h"

#include <fstream>
#include <sstream>

namespace platform {
namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes space, tab, newline and backslash in a field as "\ooo".
std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The bound makes sure three digits follow. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space; an
    // incomplete sequence is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsOpticalType(std::string_view type) { return type == "iso9660" || type == "udf"; }

}  // namespace

std::vector<Drive> ParseMountTable(std::string_view table) {
  std::vector<Drive> drives;
  std::istringstream lines{std::string(table)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    Drive drive;
    // Decoded after the split, since a decoded space would cut the field in two.
    drive.path = Unescape(mountPoint);
    // Drops mounts such as proc or tmpfs, whose device field is no /dev/ path.
    if (drive.path != "/" && device.rfind("/dev/", 0) != 0) continue;
    if (drive.path.size() > 1 && drive.path.back() == '/') drive.path.pop_back();
    drive.optical = IsOpticalType(type);
    bool seen = false;
    for (const Drive& earlier : drives) seen = seen || earlier.path == drive.path;
    if (!seen) drives.push_back(drive);
  }
  return drives;
}

std::vector<Drive> ListDrives() {
  std::ifstream file("/proc/self/mounts");
  if (!file) return {};
  std::ostringstream text;
  text << file.rdbuf();
  return ParseMountTable(text.str());
}

}  // namespace platform
