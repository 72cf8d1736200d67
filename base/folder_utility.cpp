// Folder and file helpers of utility.h.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "base/utility.h"
#include "platform/core/dir_listing.h"
#include "platform/core/paths.h"

namespace {

// An empty folder yields the bare name, and a slash already at the end is not doubled: "/a" and
// "/a/" joined with "b" both give "/a/b".
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// lstat looks at the link itself; stat would follow it and report the type of its target.
bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

const std::string& GetModuleFolder() {
  static const std::string folder = [] {
    // A folder too long for a path buffer becomes an empty string, which callers take as
    // "unknown". The static keeps the result of the first call.
    const std::string& found = platform::ProgramFolder();
    return FitsPathBuffer(found) ? found : std::string();
  }();
  return folder;
}

const std::string& GetParentFolder() {
  static const std::string folder = [] {
    // Works on a copy, since the trailing slash has to go before the last name can be cut:
    // "/opt/app/bin/" becomes "/opt/app/bin", and keeping the text up to its last slash gives
    // "/opt/app/".
    std::string path = GetModuleFolder();
    while (!path.empty() && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }();
  return folder;
}

bool GetModuleIniPath(const void* addressInModule, std::string& out) {
  Dl_info info{};
  link_map* module = nullptr;
  // The link map names the program or library that contains the address. On failure out keeps its
  // old value.
  if (!dladdr1(addressInModule, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) ||
      !module || GetModuleFolder().empty())
    return false;
  // The main program's entry has no name of its own.
  std::string name = module->l_name && module->l_name[0] ? module->l_name : platform::ProgramPath();
  name.erase(0, name.rfind('/') + 1);  // npos + 1 == 0 keeps a bare name
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // The ini file is looked for in the program's folder even when the module itself was loaded from
  // elsewhere.
  const std::string path = GetModuleFolder() + name + ".ini";
  if (!FitsPathBuffer(path)) return false;
  out = path;
  return true;
}

bool GetAppDataFolder(std::string& out) {
  const std::string folder = platform::ConfigFolder();
  if (!FitsPathBuffer(folder)) return false;
  out = folder;
  return true;
}

// The result says whether the path existed before the call. A tree that was just created gives
// false, so callers that need to know must check with FileExists afterwards.
bool CreateFolderTree(const std::string& path) {
  if (!FitsPathBuffer(path)) return false;
  if (FileExists(path)) return true;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  // mkdir makes one level at a time, so the parents come first. The test for slash > 0 ends the
  // recursion at the root.
  if (slash > 0) CreateFolderTree(path.substr(0, slash));
  mkdir(path.c_str(), 0777);
  return false;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool DeleteFolderTree(const std::string& folder) {
  std::vector<platform::DirEntry> entries;
  // A link given as the folder is refused before it is listed, so the target's content stays.
  if (!FitsPathBuffer(folder) || IsLink(folder) || !platform::ListFolder(folder, "*", entries))
    return false;
  for (const platform::DirEntry& entry : entries) {
    const std::string path = Join(folder, entry.name);
    // Names beginning with a dot and paths too long for the buffer are passed over. Such an entry
    // stays, which makes the rmdir below fail.
    if (entry.name[0] == '.' || !FitsPathBuffer(path)) continue;
    if (entry.isDirectory && !entry.isSymlink)
      DeleteFolderTree(path);
    else
      unlink(path.c_str());
  }
  // rmdir removes empty folders only, so this one result also covers entries that could not be
  // deleted further down.
  return rmdir(folder.c_str()) == 0;
}

bool CopyFolderTree(const std::string& destination, const std::string& source) {
  std::vector<platform::DirEntry> entries;
  // The source is listed before the destination is made, so a missing source leaves no empty
  // folder behind. After that the result is true even if single files could not be copied.
  if (!FitsPathBuffer(source) || !platform::ListFolder(source, "*", entries)) return false;
  CreateFolderTree(destination);
  for (const platform::DirEntry& entry : entries) {
    const std::string from = Join(source, entry.name), to = Join(destination, entry.name);
    if (!FitsPathBuffer(from) || !FitsPathBuffer(to)) continue;
    if (entry.isDirectory) {
      if (!entry.isSymlink) CopyFolderTree(to, from);  // a link could lead back up
      continue;
    }
    std::error_code ignored;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing,
                               ignored);
  }
  return true;
}

bool CreateEmptyFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  return file && std::fclose(file) == 0;
}

bool SetFileLength(const std::string& path, int64_t length) {
  if (length < 0) return false;
  // Truncating first drops the old content, so the length set below consists of zero bytes
  // throughout.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool sized = ftruncate(fd, static_cast<off_t>(length)) == 0;
  // close stands first so that the descriptor is released even when sizing failed.
  return close(fd) == 0 && sized;
}

bool GetFileWriteTime(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool GetFileVersionText(const std::string&, std::string& out) {
  out.clear();
  return false;
}

bool GetOwnFileVersion(std::string& out) {
  return GetFileVersionText(platform::ProgramPath(), out);
}

bool MakeWritableFolder(const std::string& name, std::string& path) {
  if (!path.empty()) {
    if (path.back() != '/') path += '/';
    CreateFolderTree(path);
    // Writability is tested by creating a file. O_EXCL makes an existing file or link of that name
    // count as not writable, so nothing of the user's is overwritten or deleted.
    const std::string probe = path + "~tm_p~";
    const int fd =
        FitsPathBuffer(probe)
            ? open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
            : -1;
    if (fd >= 0) {
      close(fd);
      unlink(probe.c_str());
      return true;
    }
  }
  // Reached with an empty path or a failed probe; path is then replaced by the per-user folder.
  const std::string fallback = platform::DataFolder() + "/" + name + "/";
  if (!FitsPathBuffer(fallback)) return false;
  path = fallback;
  CreateFolderTree(path);
  return FileExists(path);
}
