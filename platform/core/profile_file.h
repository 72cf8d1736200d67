// Profile (INI) files with the Windows rules the program's settings rely on:
// sections and keys match without regard to case, values are trimmed and
// lose one pair of surrounding quotes, an int read of non-numeric text is 0,
// and the default applies only when the key is missing. Every write goes to
// the file at once by atomic replace; lines the layer does not understand
// (comments, stray text) are kept as they are.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a save does with the mode of a file it replaces.
enum class ExistingMode {
  kKeep,     // the new file takes the old one's mode
  kReplace,  // the new file takes the given mode (private files)
};

// One profile file held in memory, line by line.
class ProfileFile {
 public:
  // A missing file loads as empty; false (and empty) when it exists but
  // cannot be read.
  bool Load(const std::string& path);
  // Writes a temporary file beside path and renames it over path. A new file
  // gets newFileMode; an existing one keeps its mode unless existing says
  // otherwise.
  bool Save(const std::string& path, mode_t newFileMode,
            ExistingMode existing = ExistingMode::kKeep) const;

  bool HasSection(std::string_view section) const;
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // Section names and the key names of one section in file order, each once
  // (as first written); linear in the file's length.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // Key names and values of one section in file order, each key once with
  // the value Find gives it; one pass over the section.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

  // False (nothing changed) when a text holds CR, LF or NUL, the section a
  // ']', or the key a '=' or a leading '[' or ';' — none of which would
  // read back as written.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // True when something was removed.
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

  // True when an edit was made since Load.
  bool changed() const { return changed_; }

 private:
  // Index of the first header line of section, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line that belongs to the section starting at header.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, std::string_view key) const;

  std::vector<std::string> lines_;
  bool crlf_ = false;
  bool changed_ = false;
};

// Loads path, lets change edit it and, when change returns true and edited
// something, saves it.
// Writers in this process are serialised. False when the file cannot be
// read, change refuses, or saving fails.
bool ModifyProfile(const std::string& path, mode_t newFileMode,
                   const std::function<bool(ProfileFile&)>& change,
                   ExistingMode existing = ExistingMode::kKeep);

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue);
// Leading blanks, an optional sign and the leading decimal digits, as
// GetPrivateProfileInt reads them ("12abc" is 12, "abc" is 0).
int GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                  int defaultValue);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key);
bool DeleteProfileSection(const std::string& path, std::string_view section);
std::vector<std::string> GetProfileSectionNames(const std::string& path);
std::vector<std::string> GetProfileKeyNames(const std::string& path, std::string_view section);

// The int reading rule of GetProfileInt applied to a text.
int ParseProfileInt(std::string_view text);

}  // namespace platform
