// Stand-in for the registry: one profile file per hive in the per-user
// configuration folder (mode 0600 in a 0700 folder, whatever they had before), one section per key
// path. Key paths and value names are percent-encoded so that any name reads back as written;
// values carry their type ("s:" text, "d:" 32-bit number). Data that is
// missing, unreadable or damaged reads as missing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ProfileFile;

enum class Hive { kLocalMachine, kCurrentUser, kClassesRoot, kUsers };

class KeyStore {
 public:
  // Keeps its files in <config folder>/tarnview/registry/.
  KeyStore();
  // Keeps its files in folder (tests).
  explicit KeyStore(std::string folder);

  // Key paths use '\' between their parts; letters match without regard to
  // case. The empty value name is the key's default value.
  bool GetString(Hive hive, std::string_view key, std::string_view name, std::string& out) const;
  bool GetDword(Hive hive, std::string_view key, std::string_view name, uint32_t& out) const;
  bool SetString(Hive hive, std::string_view key, std::string_view name, std::string_view value);
  bool SetDword(Hive hive, std::string_view key, std::string_view name, uint32_t value);
  // True also when the value or key did not exist.
  bool DeleteValue(Hive hive, std::string_view key, std::string_view name);
  bool DeleteKey(Hive hive, std::string_view key);
  // Value names of key in the order they were first written; false when the
  // key does not exist.
  bool ListValueNames(Hive hive, std::string_view key, std::vector<std::string>& out) const;

  // Names and texts of the key's string values in one read of the store,
  // in the order they were first written; false when the key does not exist.
  bool ListStrings(Hive hive, std::string_view key,
                   std::vector<std::pair<std::string, std::string>>& out) const;
  // The file that holds a hive.
  std::string HivePath(Hive hive) const;

 private:
  bool Get(Hive hive, std::string_view key, std::string_view name, char type,
           std::string& out) const;
  bool Set(Hive hive, std::string_view key, std::string_view name, std::string value);
  bool ModifyHive(Hive hive, const std::function<bool(ProfileFile&)>& change);

  std::string folder_;
};

// The name encoding of the store, exposed for tests: every byte outside
// printable ASCII, '%', '=', '[', ']', ';', '"', '\'' and '@', and blanks at
// either end, become %XX; the empty name becomes "@".
std::string EncodeStoreName(std::string_view name);
// False when text is not a valid encoding.
bool DecodeStoreName(std::string_view text, std::string& out);

}  // namespace platform
