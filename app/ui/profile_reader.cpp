/*
 * Parses the whole file into a map during construction, so later lookups do not touch the disk. A
 * running section name is joined to each key with a newline, which cannot occur inside a line and
 * so keeps the two parts apart. Names are lower-cased both here and in Find, which the two getters
 * share.
 */
#include "app/ui/profile_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string Lower(std::string s) {
  // Taking the character as unsigned char matters: tolower is undefined for negative values, which
  // bytes above 127 can be.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string Unquote(const std::string& s) {
  // The length check stops a lone quote from matching itself. Callers trim first, so blanks inside
  // the quotes survive.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

}  // namespace

CProfileReader::CProfileReader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::string section;
  bool first_line = true;
  while (std::getline(in, line)) {
    // A UTF-8 byte order mark would otherwise hide the '[' of a header on the first line.
    if (first_line && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first_line = false;
    // Binary mode leaves the '\r' of Windows line ends in place; Trim removes it.
    const std::string text = Trim(line);
    if (text.empty() || text[0] == ';') continue;
    if (text.front() == '[') {
      const auto close = text.find(']');
      // Without a ']' the rest of the line is the name.
      section =
          Lower(Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    const auto eq = text.find('=');
    if (eq == std::string::npos) continue;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    const std::string key = Lower(Trim(text.substr(0, eq)));
    // The first occurrence of a key wins, as with the Windows profile calls.
    values_.emplace(section + "\n" + key, Unquote(Trim(text.substr(eq + 1))));
  }
}

const std::string* CProfileReader::Find(const std::string& section, const std::string& key) const {
  const auto it = values_.find(Lower(section) + "\n" + Lower(key));
  return it == values_.end() ? nullptr : &it->second;
}

std::string CProfileReader::GetString(const std::string& section, const std::string& key,
                                      const std::string& def, size_t max_chars) const {
  const std::string* value = Find(section, key);
  const std::string& text = value ? *value : def;
  // The limit counts bytes and cuts the default as well.
  return text.substr(0, max_chars);
}

int CProfileReader::GetInt(const std::string& section, const std::string& key, int def) const {
  const std::string* value = Find(section, key);
  if (!value) return def;
  // "12px" gives 12 and "abc" gives 0, not def.
  return static_cast<int>(std::strtol(value->c_str(), nullptr, 10));
}
