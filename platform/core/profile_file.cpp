/*
 * Reads, edits and writes INI-style text while keeping comments, blank lines and order. Load
 * splits the file into lines_, lookups and edits work directly on those lines, and Save writes
 * them to a temporary file that replaces the old one. Names compare without regard to case or
 * surrounding blanks, and of repeated sections or keys the first one counts. The free functions
 * wrap this for single calls; those that write go through ModifyProfile, which holds writeMutex
 * from load to save so that threads do not overwrite each other's edits.
 */
#include "platform/core/profile_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace platform {
namespace {

constexpr size_t npos = std::string::npos;

// The result is a view into text, which has to outlive it. For "  ab " first is 2 and the last
// non-blank is 3, giving length 2; text of nothing but blanks gives an empty view.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y && std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Name inside "[name]" of a header line.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line[0] != '[') return std::nullopt;
  // Text behind the first ']' is ignored, so "[Video] old" names "Video". "[]" is still a header,
  // with an empty name, which is why callers test the optional and not its text.
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The form in which names are compared (see EqualNoCase).
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line[0] == ';';
}

// Position of '=' of a key line, npos for any other line.
size_t EqualsOf(std::string_view line) {
  // Comments and headers go first because they may contain '=' themselves: neither "; a=b" nor
  // "[a=b]" is a key line.
  if (IsComment(line) || HeaderName(line)) return npos;
  return line.find('=');
}

std::string_view KeyOf(std::string_view line, size_t equals) {
  return Trim(line.substr(0, equals));
}

std::string CleanValue(std::string_view raw) {
  raw = Trim(raw);
  // Strips one pair of matching quotes, which lets a value keep blanks at its edges. The size test
  // stops a lone quote from counting as both ends.
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
    raw = raw.substr(1, raw.size() - 2);
  return std::string(raw);
}

bool HasLineBreakOrNul(std::string_view text) {
  // The length is given because the view would otherwise end at the NUL. A line break inside a
  // name or value would turn into an extra line of the file.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done.
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Treating 0 as failure keeps the loop from running forever without progress.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Not recursive, so a change function passed to ModifyProfile must not call a function that writes
// a profile.
std::mutex writeMutex;

}  // namespace

bool ProfileFile::Load(const std::string& path) {
  lines_.clear();
  crlf_ = false;
  changed_ = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file counts as an empty profile. Other errors have to fail, or ModifyProfile would
  // replace a file it could not read with a nearly empty one.
  if (fd < 0) return errno == ENOENT;
  std::string data;
  char buffer[8192];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    // A last line without a line break is taken whole, and a final line break adds no empty line:
    // "a\nb" and "a\nb\n" both give two lines.
    if (end == npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // One such line is enough for Save to end every line with CR LF.
      crlf_ = true;
    }
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

bool ProfileFile::Save(const std::string& path, mode_t newFileMode, ExistingMode existing) const {
  struct stat st {};
  const mode_t mode = existing == ExistingMode::kKeep && stat(path.c_str(), &st) == 0
                          ? (st.st_mode & 07777)
                          : newFileMode;
  // The temporary file sits in the same folder because rename cannot cross file systems. Within
  // one, it replaces the target in a single step, so readers see the old file or the new one.
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::string data;
  for (const std::string& line : lines_) data += line + (crlf_ ? "\r\n" : "\n");
  // mkostemp creates the file with mode 0600, so the wanted mode is set explicitly. fsync comes
  // before the rename so that the new name does not refer to data still unwritten after a crash.
  const bool written = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  // close stands first so that it runs even when writing failed; rename is reached after a
  // complete write alone.
  if (close(fd) != 0 || !written || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

size_t ProfileFile::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i]);
    if (name && EqualNoCase(*name, section)) return i;
  }
  return npos;
}

// Returns the index after the section's last line, which is the next header or the number of
// lines. Comments and blank lines before that header belong to this section.
size_t ProfileFile::SectionEnd(size_t header) const {
  size_t end = header + 1;
  while (end < lines_.size() && !HeaderName(lines_[end])) ++end;
  return end;
}

// header has to be a valid index from FindSection, not npos. The result is an index into lines_
// and becomes stale once lines are inserted or erased.
size_t ProfileFile::FindKey(size_t header, std::string_view key) const {
  key = Trim(key);
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const size_t equals = EqualsOf(lines_[i]);
    if (equals != npos && EqualNoCase(KeyOf(lines_[i], equals), key)) return i;
  }
  return npos;
}

bool ProfileFile::HasSection(std::string_view section) const {
  return FindSection(section) != npos;
}

std::optional<std::string> ProfileFile::Find(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  const size_t line = FindKey(header, key);
  if (line == npos) return std::nullopt;
  // The value starts behind the first '=', so "a=b=c" gives "b=c".
  return CleanValue(std::string_view(lines_[line]).substr(EqualsOf(lines_[line]) + 1));
}

std::vector<std::string> ProfileFile::SectionNames() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const std::string& line : lines_) {
    const auto name = HeaderName(line);
    // seen holds the lower-case form, while the list keeps the spelling of the first occurrence.
    if (name && seen.insert(Lower(*name)).second) names.emplace_back(*name);
  }
  return names;
}

std::vector<std::string> ProfileFile::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  // The temporary vector lives until the loop ends, so its keys can be moved out.
  for (auto& [key, value] : Entries(section)) names.push_back(std::move(key));
  return names;
}

std::vector<std::pair<std::string, std::string>> ProfileFile::Entries(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const size_t header = FindSection(section);
  if (header == npos) return entries;
  std::unordered_set<std::string> seen;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    const std::string_view line = lines_[i];
    const size_t equals = EqualsOf(line);
    if (equals == npos) continue;
    const std::string_view key = KeyOf(line, equals);
    // Keeps the first of repeated keys, in agreement with Find, and needs one pass instead of a
    // search per key.
    if (seen.insert(Lower(key)).second)
      entries.emplace_back(key, CleanValue(line.substr(equals + 1)));
  }
  return entries;
}

bool ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  // Refuses names that would read back as something else: ']' ends a header early, '=' cuts a key
  // short, and a leading '[' or ';' can make the line a header or a comment.
  if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value) ||
      section.find(']') != npos || key.find('=') != npos ||
      (!key.empty() && (key[0] == '[' || key[0] == ';')))
    return false;
  size_t header = FindSection(section);
  // An unknown section is added at the end. No header equal to it exists, so the key search below
  // finds nothing and the key is inserted right after it.
  if (header == npos) {
    lines_.push_back("[" + std::string(section) + "]");
    header = lines_.size() - 1;
  }
  if (const size_t line = FindKey(header, key); line != npos) {
    // Keeps the file's own spelling of the key. The view points into the line being replaced,
    // which works because the new text is complete before it is assigned.
    const std::string_view original = KeyOf(lines_[line], EqualsOf(lines_[line]));
    lines_[line] = std::string(original) + "=" + std::string(value);
    changed_ = true;
    return true;
  }
  // A new key goes after the section's last non-blank line, before the
  // blank lines that separate it from the next section.
  size_t at = SectionEnd(header);
  while (at > header + 1 && Trim(lines_[at - 1]).empty()) --at;
  // With the lines "[A]", "x=1", "", "[B]" the section ends at 3, the blank line moves at back to
  // 2, and the new key lands right behind "x=1".
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                std::string(key) + "=" + std::string(value));
  changed_ = true;
  return true;
}

bool ProfileFile::DeleteKey(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  // FindKey needs a valid header, so a missing section is settled before it is called.
  const size_t line = header == npos ? npos : FindKey(header, key);
  if (line == npos) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
  changed_ = true;
  return true;
}

bool ProfileFile::DeleteSection(std::string_view section) {
  const size_t header = FindSection(section);
  if (header == npos) return false;
  // Takes the header and everything up to the next one, comments and blank lines included.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  changed_ = true;
  return true;
}

bool ModifyProfile(const std::string& path, mode_t newFileMode,
                   const std::function<bool(ProfileFile&)>& change, ExistingMode existing) {
  std::lock_guard<std::mutex> hold(writeMutex);
  ProfileFile file;
  // When change returns false its edits are dropped with the local object, and the file on disk
  // stays as it was.
  if (!file.Load(path) || !change(file)) return false;
  // An unchanged profile is not saved, so deleting something absent neither creates nor rewrites
  // the file.
  return !file.changed() || file.Save(path, newFileMode, existing);
}

std::string GetProfileString(const std::string& path, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
  ProfileFile file;
  // The result can be ignored because a failed Load leaves no lines, and the lookup then yields
  // the default.
  file.Load(path);
  return file.Find(section, key).value_or(std::string(defaultValue));
}

// Reads an optional sign and the digits behind it and stops at the first other character: "-12abc"
// gives -12, "abc" gives 0, and "4294967295" wraps to -1.
int ParseProfileInt(std::string_view text) {
  text = Trim(text);
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  // Unsigned arithmetic wraps like the 32-bit UINT the Windows call returns.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

int GetProfileInt(const std::string& path, std::string_view section, std::string_view key,
                  int defaultValue) {
  ProfileFile file;
  file.Load(path);
  const auto value = file.Find(section, key);
  // The default stands in for a missing key; a key whose text is not a number gives 0.
  return value ? ParseProfileInt(*value) : defaultValue;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  return ModifyProfile(path, 0644,
                       [&](ProfileFile& file) { return file.Set(section, key, value); });
}

bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key) {
  return ModifyProfile(path, 0644, [&](ProfileFile& file) {
    file.DeleteKey(section, key);
    // Reports success for a key that was not there, leaving failure to mean that loading or saving
    // went wrong.
    return true;
  });
}

bool DeleteProfileSection(const std::string& path, std::string_view section) {
  return ModifyProfile(path, 0644, [&](ProfileFile& file) {
    file.DeleteSection(section);
    return true;
  });
}

std::vector<std::string> GetProfileSectionNames(const std::string& path) {
  ProfileFile file;
  file.Load(path);
  return file.SectionNames();
}

std::vector<std::string> GetProfileKeyNames(const std::string& path, std::string_view section) {
  ProfileFile file;
  file.Load(path);
  return file.KeyNames(section);
}

}  // namespace platform
