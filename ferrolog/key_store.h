// The library's own reader of the current user's registry values. They live in
// one INI-like file per hive in the per-user config folder:
//   $XDG_CONFIG_HOME/tarnview/HKEY_CURRENT_USER.ini   (default ~/.config)
// with one section per key path and one line per value:
//   [Software\QRM]
//   LogDir=REG_SZ:/home/me/test-logs
//   Tries=REG_DWORD:3
// Section and value names compare without regard to case. Names and data are
// percent-encoded where they hold '%', '=', brackets, comment marks, control
// characters or outer blanks ("%25", "%3D", ...).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ferrolog {

class CKeyStore {
 public:
  // Room a value's text has, its terminating NUL included.
  static constexpr size_t kValueBufferSize = 260;

  // The text of a string (REG_SZ) value under keyPath. A missing file, key or
  // value, a value of another type, one that does not decode or one too long
  // for the buffer all read as nothing.
  static std::optional<std::string> ReadString(const std::string& keyPath,
                                               const std::string& valueName);

  // The hive file, or an empty path when the user has no config folder.
  static std::filesystem::path HiveFile();
};

}  // namespace ferrolog
