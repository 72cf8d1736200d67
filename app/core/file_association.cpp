/*
 * Ties a file extension to this program through files in the user's folders: a desktop entry, a
 * mime package for types other than avi and mp4, and the mimeapps.list shared with other
 * applications. Paths, mime type and desktop id are derived afresh from the extension and progId
 * on each call, so removal finds the names that writing used. Writing goes entry, package, then
 * list, so that the list does not name an entry before it exists; removal starts with the list for
 * the same reason. Both end by refreshing the desktop's databases.
 */
#include "app/core/file_association.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "base/utility.h"
#include "platform/core/paths.h"
#include "platform/core/profile_file.h"

extern char** environ;

namespace {

constexpr char kDefaults[] = "Default Applications";
constexpr char kAdded[] = "Added Associations";
constexpr char kEntry[] = "Desktop Entry";

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// ".264" -> "264"; empty when the extension holds anything but letters and
// digits after its dot, so that no name built from it leaves its folder.
std::string ExtensionStem(std::string_view extension) {
  // Refuses "" and a lone "." as well as text without the leading dot.
  if (extension.size() < 2 || extension[0] != '.') return {};
  for (char c : extension.substr(1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  return Lower(extension.substr(1));
}

// Expects the lower-case stem that ExtensionStem returns; avi and mp4 use common types, so no
// package is written or deleted for them.
bool HasOwnMimeType(const std::string& stem) { return stem != "avi" && stem != "mp4"; }

std::string DesktopId(std::string_view progId) {
  std::string id = "tarnview-";
  for (char c : progId) {
    const auto byte = static_cast<unsigned char>(c);
    // Every other byte, '/' and '.' included, becomes '-', so the id stays a single file name:
    // "Abc.264" gives "tarnview-abc-264.desktop".
    id += std::isalnum(byte) ? static_cast<char>(std::tolower(byte)) : '-';
  }
  return id + ".desktop";
}

// The program's play symbol, drawn into its theme beside it.
std::string IconFor(const std::string& programPath) {
  // Keeps the path up to its last '/'. Without one, npos + 1 wraps to 0 and the icon path is
  // relative.
  return programPath.substr(0, programPath.find_last_of('/') + 1) + "Theme/Common/tarnview_128.png";
}

std::string MimeAppsPath() { return platform::ConfigFolder() + "/mimeapps.list"; }
std::string DesktopPath(std::string_view progId) {
  return platform::DataFolder() + "/applications/" + DesktopId(progId);
}
std::string MimePackagePath(const std::string& stem) {
  return platform::DataFolder() + "/mime/packages/tarnview-" + stem + ".xml";
}

bool WriteMimePackage(const std::string& stem, const std::string& mimeType,
                      std::string_view description) {
  const std::string path = MimePackagePath(stem);
  if (!platform::CreateFolders(platform::DataFolder() + "/mime/packages", 0755)) return false;
  // Truncating replaces the package of an earlier call, so a changed description takes effect.
  std::ofstream file(path, std::ios::trunc);
  file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
       << "  <mime-type type=\"" << mimeType << "\">\n"
       << "    <comment>" << description << "</comment>\n"
       << "    <glob pattern=\"*." << stem << "\" case-sensitive=\"false\"/>\n"
       << "  </mime-type>\n</mime-info>\n";
  // Flushing before the test lets a failed write of buffered text show in the result.
  return static_cast<bool>(file.flush());
}

// Runs the tool and waits for it to end.
void RunToEnd(const char* tool, const std::string& folder) {
  // The tools are optional: a missing one is skipped, and the association files stand without it.
  if (access(tool, X_OK) != 0) return;
  char* argv[] = {const_cast<char*>(tool), const_cast<char*>(folder.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, tool, nullptr, nullptr, argv, environ) != 0) return;
  // Reaps the child and keeps the caller, with the lock it holds, waiting until the tool has
  // finished writing.
  waitpid(child, nullptr, 0);
}

// Tells the desktop that associations changed (its databases are refreshed
// when the tools are installed). The tools rewrite the same files, so one
// refresh runs at a time, each to its end.
void RefreshDesktopDatabases() {
  static std::mutex running;
  std::lock_guard<std::mutex> hold(running);
  const std::string data = platform::DataFolder();
  RunToEnd("/usr/bin/update-mime-database", data + "/mime");
  RunToEnd("/usr/bin/update-desktop-database", data + "/applications");
}

// The desktop ids of a mimeapps.list value ("a.desktop;b.desktop;").
std::vector<std::string> SplitIds(const std::string& value) {
  std::vector<std::string> ids;
  size_t start = 0;
  while (start < value.size()) {
    // An id without a closing ';' runs to the end of the value, since min turns npos into the
    // size.
    const size_t end = std::min(value.find(';', start), value.size());
    // Skips empty pieces, so "a.desktop;;b.desktop" gives two ids.
    if (end > start) ids.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return ids;
}

// The value with id first (first) or last, or taken out (!add); the other
// applications' ids stay as they were.
std::string WithId(const std::string& value, const std::string& id, bool add, bool first) {
  std::vector<std::string> ids = SplitIds(value);
  // Removing the id before adding it keeps it from appearing twice and lets a repeated call move
  // it: "b.desktop;a.desktop;" with a.desktop first becomes "a.desktop;b.desktop;". Case is
  // ignored in the match.
  std::erase_if(ids, [&](const std::string& other) { return Lower(other) == Lower(id); });
  if (add) ids.insert(first ? ids.begin() : ids.end(), id);
  std::string joined;
  for (const std::string& other : ids) joined += other + ";";
  return joined;
}

bool UpdateList(platform::ProfileFile& file, const char* section, const std::string& mimeType,
                const std::string& id, bool add, bool first) {
  const std::string value = WithId(file.Find(section, mimeType).value_or(""), id, add, first);
  // Only a removal can end up empty, because an added id is never empty. The key is then deleted
  // instead of being left without a value, and a key that was missing from the start also counts
  // as success.
  if (value.empty()) {
    file.DeleteKey(section, mimeType);
    return true;
  }
  return file.Set(section, mimeType, value);
}

}  // namespace

std::string OpenCommandFor(const std::string& programPath) {
  // Inside a quoted Exec argument '"', '`', '$' and '\' take a backslash;
  // the key's own escaping doubles every backslash again, and '%' is "%%".
  std::string quoted = "\"";
  for (char c : programPath) {
    // The character itself follows below, so '$' ends up behind two backslashes, a backslash
    // becomes four and '%' becomes two. The path /opt/a$b%c is written as "/opt/a\\$b%%c".
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  // The %f stands outside the quotes, where the desktop replaces it with the file to open.
  return quoted + "\" %f";
}

std::string MimeTypeOfExtension(std::string_view extension) {
  const std::string stem = ExtensionStem(extension);
  // An empty result marks an unusable extension, which IsFileAssociatedWith relies on. Otherwise
  // ".AVI" gives video/x-msvideo and ".264" gives video/x-tesk-264.
  if (stem.empty()) return {};
  if (stem == "avi") return "video/x-msvideo";
  if (stem == "mp4") return "video/mp4";
  return "video/x-tesk-" + stem;
}

bool IsFileAssociatedWith(std::string_view extension, const std::string& programPath,
                          std::string_view progId) {
  const std::string mimeType = MimeTypeOfExtension(extension);
  if (mimeType.empty()) return false;
  std::string handlers = platform::GetProfileString(MimeAppsPath(), kDefaults, mimeType, "");
  // Only the first id is the default application; with no ';' the whole value is kept.
  handlers = handlers.substr(0, handlers.find(';'));
  if (Lower(handlers) != Lower(DesktopId(progId))) return false;
  const std::string exec = platform::GetProfileString(DesktopPath(progId), kEntry, "Exec", "");
  // The entry must also start this very path, so a program moved to another folder no longer
  // counts as associated.
  return Lower(exec) == Lower(OpenCommandFor(programPath));
}

// Stops at the first file that fails and leaves those already written in place; calling again
// writes them anew.
bool WriteFileAssociation(std::string_view description, std::string_view progId,
                          std::string_view extension, const std::string& programPath,
                          bool makeDefault) {
  const std::string stem = ExtensionStem(extension);
  if (stem.empty()) return false;
  const std::string mimeType = MimeTypeOfExtension(extension);
  if (!platform::CreateFolders(platform::DataFolder() + "/applications", 0755)) return false;
  const bool entryWritten =
      platform::ModifyProfile(DesktopPath(progId), 0644, [&](platform::ProfileFile& file) {
        return file.Set(kEntry, "Type", "Application") && file.Set(kEntry, "Name", description) &&
               file.Set(kEntry, "Exec", OpenCommandFor(programPath)) &&
               file.Set(kEntry, "Icon", IconFor(programPath)) &&
               file.Set(kEntry, "MimeType", mimeType + ";") &&
               file.Set(kEntry, "NoDisplay", "true") && file.Set(kEntry, "Terminal", "false");
      });
  if (!entryWritten) return false;
  if (HasOwnMimeType(stem) && !WriteMimePackage(stem, mimeType, description)) return false;
  const std::string id = DesktopId(progId);
  const bool defaultWritten =
      platform::ModifyProfile(MimeAppsPath(), 0644, [&](platform::ProfileFile& file) {
        // In the added list the id goes last, behind the other applications. The default list is
        // touched only with makeDefault, so otherwise the user's present default stays.
        return UpdateList(file, kAdded, mimeType, id, true, false) &&
               (!makeDefault || UpdateList(file, kDefaults, mimeType, id, true, true));
      });
  // Runs even when the list could not be written, because the entry and package have changed by
  // then.
  RefreshDesktopDatabases();
  return defaultWritten;
}

void RemoveFileAssociation(std::string_view extension, std::string_view progId) {
  const std::string stem = ExtensionStem(extension);
  if (stem.empty()) return;
  const std::string mimeType = MimeTypeOfExtension(extension);
  const std::string id = DesktopId(progId);
  platform::ModifyProfile(MimeAppsPath(), 0644, [&](platform::ProfileFile& file) {
    // Removing an id that is not listed succeeds too, so an extension that never had this program
    // as default still reaches the second list.
    return UpdateList(file, kDefaults, mimeType, id, false, false) &&
           UpdateList(file, kAdded, mimeType, id, false, false);
  });
  // The results of unlink are ignored: a file that is already gone needs no removal.
  unlink(DesktopPath(progId).c_str());
  if (HasOwnMimeType(stem)) unlink(MimePackagePath(stem).c_str());
  RefreshDesktopDatabases();
}
