// Read-only access to a Windows profile (INI) file with the lookup rules the
// theme files were written for: sections and keys case-insensitive, values
// trimmed, one pair of surrounding quotes removed.
#pragma once

#include <map>
#include <string>

class CProfileReader {
 public:
  // A missing or unreadable file reads as empty.
  explicit CProfileReader(const std::string& path);

  // The value, or def when the key is missing; at most max_chars characters.
  std::string GetString(const std::string& section, const std::string& key, const std::string& def,
                        size_t max_chars = 259) const;
  // The leading decimal number of the value (0 when there is none), or def
  // when the key is missing.
  int GetInt(const std::string& section, const std::string& key, int def) const;

 private:
  const std::string* Find(const std::string& section, const std::string& key) const;

  std::map<std::string, std::string> values_;  // "section\nkey", lower case -> value
};
