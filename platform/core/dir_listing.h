// Folder listing with the matching rules of the recorders' FAT media: the
// pattern applies to the entry name only, letters match without regard to
// case, and "*.*" also matches names that have no dot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DirEntry {
  std::string name;
  bool isDirectory = false;  // also true for a link to a folder
  bool isSymlink = false;    // callers that recurse skip links
};

// True when name matches pattern ('*' any run, '?' one character).
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Lists the entries of folder whose name matches pattern, sorted by name
// without regard to case; "." and ".." are left out. False when the folder
// cannot be read (out is then empty).
bool ListFolder(const std::string& folder, std::string_view pattern, std::vector<DirEntry>& out);

}  // namespace platform
