/*
 * Looks up one string value in an INI-like file, reading the file anew on each call. ReadString
 * gets the path from HiveFile, lets FindRawValue scan for the section and name, then checks the
 * type mark and decodes the data. A step that fails ends the lookup with nothing.
 */
#include "ferrolog/key_store.h"

#include <cstdlib>
#include <fstream>

#include "ferrolog/text_util.h"

namespace ferrolog {
namespace {

constexpr std::string_view kStringType = "REG_SZ:";

// Decodes %XX escapes; nothing when an escape is malformed or yields a NUL.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two characters after '%', so a closing "%2" is malformed; "%3D" gives 3 * 16
    // + 13 = 61, the '='.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigitValue(text[i + 1]);
    const int low = HexDigitValue(text[i + 2]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Finds valueName in section keyPath; the raw text after '=' of the first match.
std::optional<std::string> FindRawValue(std::istream& in, const std::string& keyPath,
                                        const std::string& valueName) {
  bool inKey = false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';' || text.front() == '#') continue;
    if (text.front() == '[') {
      // A header without its closing bracket matches no key, so the lines below it are skipped
      // until the next header.
      inKey = text.back() == ']' && EqualsNoCase(text.substr(1, text.size() - 2), keyPath);
      continue;
    }
    const size_t eq = text.find('=');
    if (!inKey || eq == std::string_view::npos) continue;
    const std::optional<std::string> name = PercentDecode(Trim(text.substr(0, eq)));
    // The first match ends the search even if its type is wrong; ReadString then returns nothing
    // rather than looking further.
    if (name && EqualsNoCase(*name, valueName)) return std::string(Trim(text.substr(eq + 1)));
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path CKeyStore::HiveFile() {
  std::filesystem::path folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (config && config[0] == '/') {
    folder = config;
  } else if (home && home[0] == '/') {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return folder / "tarnview" / "HKEY_CURRENT_USER.ini";
}

std::optional<std::string> CKeyStore::ReadString(const std::string& keyPath,
                                                 const std::string& valueName) {
  const std::filesystem::path file = HiveFile();
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  const std::optional<std::string> raw = FindRawValue(in, keyPath, valueName);
  if (!raw || raw->compare(0, kStringType.size(), kStringType) != 0) return std::nullopt;
  std::optional<std::string> value =
      PercentDecode(std::string_view(*raw).substr(kStringType.size()));
  // The limit counts decoded bytes plus the NUL: 259 bytes pass, 260 do not.
  if (!value || value->size() + 1 > kValueBufferSize) return std::nullopt;
  return value;
}

}  // namespace ferrolog
