/*
 * Lists one folder level with case-blind name matching. ListFolder drops the names MatchesPattern
 * refuses before it spends a stat on them, classifies the rest and sorts them with LessNoCase.
 * Fold serves both matching and sorting and works byte by byte.
 */
#include "platform/core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {
namespace {

// tolower is undefined for negative values other than EOF, which bytes above 0x7F become where
// char is signed.
char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool Glob(std::string_view name, std::string_view pattern) {
  // Iterative matcher with one backtrack point: linear in practice, no
  // recursion on hostile names.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // A mismatch after a star lets the star take one more character and retries the pattern
      // behind it. With "*ab" on "aab", 'b' fails against the second 'a', so the star takes the
      // first 'a' and "ab" matches the rest.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool LessNoCase(const DirEntry& a, const DirEntry& b) {
  const auto cmp = [](char x, char y) { return Fold(x) < Fold(y); };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), cmp))
    return true;
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), cmp))
    return false;
  // Names that differ in case alone fall back to byte order, so the result does not depend on the
  // order readdir gives.
  return a.name < b.name;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (Glob(name, pattern)) return true;
  // As on FAT media, a pattern ending in ".*" also takes names without a dot.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return Glob(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

bool ListFolder(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out) {
  out.clear();
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return false;
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || !MatchesPattern(name, pattern)) continue;
    struct stat st {};
    DirEntry item{std::string(name)};
    // Without following links first, so that a link is recognized; the second call then replaces
    // st with the target's data, which decides isDirectory.
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    item.isSymlink = S_ISLNK(st.st_mode);
    if (item.isSymlink && fstatat(dirFd, entry->d_name, &st, 0) != 0) continue;  // dangling link
    item.isDirectory = S_ISDIR(st.st_mode);
    out.push_back(std::move(item));
  }
  std::sort(out.begin(), out.end(), LessNoCase);
  return true;
}

}  // namespace platform
