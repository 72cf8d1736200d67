/*
 * Keeps typed values in text files on top of ProfileFile. Reads load the hive's file afresh, look
 * up the encoded section and name, and strip the type tag. Writes go through ModifyHive to
 * ModifyProfile, which does load, change and save as one step. Nothing is cached between calls.
 * Readers and writers have to encode names the same way, because entries are stored under their
 * encoded form.
 */
#include "platform/core/key_store.h"

#include <charconv>
#include <cstring>

#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

namespace platform {
namespace {

constexpr mode_t kFileMode = 0600;

// Picks the bytes a profile line would lose or misread: ProfileFile trims blanks at the edges,
// strips a pair of quotes and gives brackets, '=' and ';' a meaning, while '%' and '@' belong to
// this encoding itself.
bool NeedsEscape(unsigned char c, bool atEdge) {
  if (c < 0x20 || c >= 0x7F) return true;
  if (atEdge && (c == ' ' || c == '\t')) return true;
  // c is not 0 here, because the first test took it; strchr would otherwise find the string's
  // terminator.
  return std::strchr("%=[];\"'@", c) != nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Key paths compare part by part: stray separators at either end go.
std::string_view NormalizeKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return key;
}

// The separators inside the path are not escaped, so "\A\B\" becomes section "A\B". An empty path
// becomes section "@".
std::string Section(std::string_view key) { return EncodeStoreName(NormalizeKey(key)); }

// The text of a stored value of the given type ('s' or 'd', then ':').
bool TypedText(const std::string& stored, char type, std::string& out) {
  // A value of the other type fails here, so a number asked for as text reads as missing.
  if (stored.size() < 2 || stored[0] != type || stored[1] != ':') return false;
  out = stored.substr(2);
  return true;
}

}  // namespace

std::string EncodeStoreName(std::string_view name) {
  // The mark cannot clash with a real name "@", which is written "%40".
  if (name.empty()) return "@";
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Blanks are escaped at the edges alone: " a b" becomes "%20a b", with 0x20 split into the
    // digits 2 and 0.
    if (NeedsEscape(c, i == 0 || i + 1 == name.size())) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// After false, out may hold the part decoded so far, so callers have to go by the result.
bool DecodeStoreName(std::string_view text, std::string& out) {
  out.clear();
  if (text == "@") return true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits have to be present: for "%4", i + 2 is 2, which equals the size, and the text is
    // refused.
    if (i + 2 >= text.size()) return false;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

KeyStore::KeyStore() : KeyStore(ConfigFolder() + "/tarnview/registry") {}

KeyStore::KeyStore(std::string folder) : folder_(std::move(folder)) {}

std::string KeyStore::HivePath(Hive hive) const {
  // Indexed by the enum's value, so the order has to follow Hive.
  static const char* const kNames[] = {"HKLM", "HKCU", "HKCR", "HKU"};
  return folder_ + "/" + kNames[static_cast<int>(hive)] + ".ini";
}

bool KeyStore::Get(Hive hive, std::string_view key, std::string_view name, char type,
                   std::string& out) const {
  ProfileFile file;
  // A missing file loads as an empty one; the lookup below then finds nothing.
  if (!file.Load(HivePath(hive))) return false;
  const auto stored = file.Find(Section(key), EncodeStoreName(name));
  return stored && TypedText(*stored, type, out);
}

bool KeyStore::GetString(Hive hive, std::string_view key, std::string_view name,
                         std::string& out) const {
  std::string encoded;
  return Get(hive, key, name, 's', encoded) && DecodeStoreName(encoded, out);
}

bool KeyStore::GetDword(Hive hive, std::string_view key, std::string_view name,
                        uint32_t& out) const {
  std::string text;
  if (!Get(hive, key, name, 'd', text)) return false;
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be a number that fits 32 bits. "42x" stops early and "4294967296" is out
  // of range; both leave out untouched.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

bool KeyStore::Set(Hive hive, std::string_view key, std::string_view name, std::string value) {
  // The folder has to exist before the save, which creates its temporary file there. The delete
  // methods need no such step: with no file there is nothing to change and so nothing to save.
  if (!CreatePrivateFolders(folder_)) return false;
  return ModifyHive(hive, [&](ProfileFile& file) {
    return file.Set(Section(key), EncodeStoreName(name), value);
  });
}

bool KeyStore::SetString(Hive hive, std::string_view key, std::string_view name,
                         std::string_view value) {
  // An empty text is stored as "s:" and must not turn into "s:@".
  return Set(hive, key, name, "s:" + (value.empty() ? std::string() : EncodeStoreName(value)));
}

bool KeyStore::SetDword(Hive hive, std::string_view key, std::string_view name, uint32_t value) {
  return Set(hive, key, name, "d:" + std::to_string(value));
}

bool KeyStore::DeleteValue(Hive hive, std::string_view key, std::string_view name) {
  return ModifyHive(hive, [&](ProfileFile& file) {
    file.DeleteKey(Section(key), EncodeStoreName(name));
    // Returning false would make ModifyProfile report failure for a value that was not there.
    return true;
  });
}

bool KeyStore::DeleteKey(Hive hive, std::string_view key) {
  return ModifyHive(hive, [&](ProfileFile& file) {
    file.DeleteSection(Section(key));
    return true;
  });
}

// Whatever mode an older file or folder had, the store is the user's alone.
bool KeyStore::ModifyHive(Hive hive, const std::function<bool(ProfileFile&)>& change) {
  return ModifyProfile(HivePath(hive), kFileMode, change, ExistingMode::kReplace);
}

bool KeyStore::ListStrings(Hive hive, std::string_view key,
                           std::vector<std::pair<std::string, std::string>>& out) const {
  out.clear();
  ProfileFile file;
  if (!file.Load(HivePath(hive))) return false;
  const std::string section = Section(key);
  // Tells a missing key from one without values, since Entries is empty for both.
  if (!file.HasSection(section)) return false;
  std::string name, value, text;
  for (const auto& [encoded, stored] : file.Entries(section)) {
    // Numbers and entries that do not decode are skipped without failing the list.
    if (DecodeStoreName(encoded, name) && TypedText(stored, 's', text) &&
        DecodeStoreName(text, value))
      out.emplace_back(name, value);
  }
  return true;
}

bool KeyStore::ListValueNames(Hive hive, std::string_view key,
                              std::vector<std::string>& out) const {
  out.clear();
  ProfileFile file;
  if (!file.Load(HivePath(hive))) return false;
  const std::string section = Section(key);
  if (!file.HasSection(section)) return false;
  std::string decoded;
  for (const std::string& name : file.KeyNames(section))
    if (DecodeStoreName(name, decoded)) out.push_back(decoded);
  return true;
}

}  // namespace platform
