/*
 * Finds plug-in libraries in a folder, screens them by name and file ownership, and keeps the
 * loaded ones in a map keyed by file name. A question about an unknown recording goes round the
 * map until a plug-in answers 0; the name handed back is the key that later sends searches and
 * opens to that plug-in. Loading and unloading change the map without a lock, so they must not
 * overlap with its use. Open recordings point at their plug-in and have to be destroyed before it
 * is unloaded.
 */
#include "engine/fenu_mgr.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "base/logger.h"
#include "platform/core/dir_listing.h"

namespace {

constexpr std::string_view kPrefix = "libfenu_";
constexpr std::string_view kSuffix = ".so";

// Guards the pointer only, not the manager's map. DestroyInstance unloads the plug-ins while
// holding it, so nothing that runs during unloading may call GetInstance, which would wait for
// itself.
std::mutex instanceMutex;
CFenuMgr* instance = nullptr;

// The listing matches without regard to case; plug-in names match exactly.
bool IsPluginName(const std::string& name) {
  // At least one character must stand between prefix and suffix: "libfenu_.so" (11) is refused,
  // "libfenu_a.so" (12) passes. The upper bound of 47 leaves room for the terminating zero in the
  // caller's buffer, which FirstAccepting relies on.
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix) && name.size() < kPluginFileNameSize;
}

// The folder of the library that holds this code (libkamu.so; the program
// itself when the engine is linked in), ending with '/'.
std::string EngineFolder() {
  Dl_info info{};
  // An empty result makes LoadPluginsFrom do nothing.
  if (!dladdr(reinterpret_cast<const void*>(&EngineFolder), &info) || !info.dli_fname) return {};
  std::error_code error;
  // Resolves links and relative names, so the plug-ins are looked for beside the real file and not
  // beside a link to it. The error argument keeps a failure from throwing.
  const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, error);
  if (error) return {};
  return path.parent_path().string() + "/";
}

// A library that someone else could have put or changed is never run: only
// regular files (no links) owned by the user or root and writable by nobody
// else. Null when the file may be loaded, else why not.
const char* DistrustReason(const std::string& path) {
  // lstat describes a link itself; stat would follow it and the link test below could never match.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "it cannot be read";
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISREG(st.st_mode)) return "it is no regular file";
  if (st.st_uid != geteuid() && st.st_uid != 0) return "another user owns it";
  if (st.st_mode & S_IWOTH) return "every user may write it";
  // Mode 0755 passes both write tests, while 0775 is refused here.
  if (st.st_mode & S_IWGRP) return "its group may write it";
  return nullptr;
}

// A refused plug-in leaves its recordings unrecognised; the log says why.
bool IsTrustedFile(const std::string& path) {
  const char* reason = DistrustReason(path);
  if (reason) CLogger::GetInstance()->WriteFormat(3, "plug-in %s not loaded: %s", path.c_str(), reason);
  return !reason;
}

}  // namespace

CFenuMgr* CFenuMgr::GetInstance() {
  std::lock_guard<std::mutex> hold(instanceMutex);
  if (!instance) instance = new CFenuMgr;
  return instance;
}

void CFenuMgr::DestroyInstance() {
  std::lock_guard<std::mutex> hold(instanceMutex);
  delete instance;
  instance = nullptr;
}

void CFenuMgr::LoadPlugins() { LoadPluginsFrom(EngineFolder()); }

void CFenuMgr::LoadPluginsFrom(const std::string& folder) {
  // Without this the bare file names would be looked up relative to the current directory.
  if (folder.empty()) return;
  std::vector<platform::DirEntry> entries;
  if (!platform::ListFolder(folder, "libfenu_*.so", entries)) return;
  for (const platform::DirEntry& entry : entries) {
    // The file check comes last because it logs its refusals: entries that are no plug-ins, or are
    // loaded already, are skipped silently. Skipping loaded names also keeps their entities, and
    // pointers to them, valid when a folder is loaded again.
    if (entry.isDirectory || !IsPluginName(entry.name) || plugins_.count(entry.name) ||
        !IsTrustedFile(folder + entry.name))
      continue;
    auto entity = std::make_unique<CFenuEntity>();
    if (entity->Load(folder + entry.name) == 0) plugins_.emplace(entry.name, std::move(entity));
  }
}

void CFenuMgr::UnloadAll() {
  for (auto& [name, entity] : plugins_) {
    // Has to come before Unload, as it runs code inside the library. Its result is ignored, since
    // a plug-in may lack the name.
    entity->UnInitialize();
    entity->Unload();
  }
  plugins_.clear();
}

template <typename Ask>
int CFenuMgr::FirstAccepting(char* name, Ask ask) {
  for (auto& [file, entity] : plugins_) {
    // Any non-zero answer, 2 included, passes the question on to the next plug-in.
    if (ask(*entity) != 0) continue;
    std::memcpy(name, file.c_str(), file.size() + 1);
    return 0;
  }
  return 1;
}

int CFenuMgr::CheckFileName(const char* path, char* name) {
  return FirstAccepting(name, [&](CFenuEntity& e) { return e.CheckFileName(path); });
}

int CFenuMgr::CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                        char* name, TerminalInfo* terminal, IONameBlock* ioNames) {
  // The same terminal and ioNames go to each plug-in asked, so they belong to the plug-in in name
  // only when the result is 0.
  return FirstAccepting(name, [&](CFenuEntity& e) {
    return e.CheckFile(path, passwords, count, refuse, terminal, ioNames);
  });
}

int CFenuMgr::CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                          char* name, TerminalInfo* terminal, IONameBlock* ioNames) {
  return FirstAccepting(name, [&](CFenuEntity& e) {
    return e.CheckFolder(folder, passwords, count, refuse, terminal, ioNames);
  });
}

// The name must equal the map key exactly, without a folder. The map keeps ownership of the
// entity.
CFenuEntity* CFenuMgr::Find(const char* plugin) {
  if (!plugin) return nullptr;
  auto found = plugins_.find(plugin);
  return found == plugins_.end() ? nullptr : found->second.get();
}

int CFenuMgr::SearchDay(const char* root, const char* plugin, void* user,
                        SearchDayCallback callback) {
  CFenuEntity* entity = Find(plugin);
  return entity ? entity->SearchDay(root, user, callback) : 1;
}

int CFenuMgr::SearchFile(const char* dayFolder, const char* plugin, void* user,
                         SearchSetCallback callback) {
  CFenuEntity* entity = Find(plugin);
  return entity ? entity->SearchFile(dayFolder, user, callback) : 1;
}

int CFenuMgr::SearchMatchFile(const char* path, const char* plugin, void* user,
                              SearchSetCallback callback) {
  CFenuEntity* entity = Find(plugin);
  return entity ? entity->SearchMatchFile(path, user, callback) : 1;
}

int CFenuMgr::SearchEvent(const char* folder, const char* plugin, void* user,
                          SearchEventCallback callback) {
  CFenuEntity* entity = Find(plugin);
  return entity ? entity->SearchEvent(folder, user, callback) : 1;
}

std::unique_ptr<CFenu> CFenuMgr::Open(CFenuEntity& entity, const char* path, int channel,
                                      const PasswordEntry* passwords, int count, int refuse,
                                      int* error) {
  // Preset because an unbound open function leaves it untouched.
  FENU_HANDLE handle = nullptr;
  *error = entity.FEOpenFile(path, channel, passwords, count, refuse, &handle);
  if (*error != 0) return nullptr;
  // Made only after a successful open, since its destructor closes the handle.
  return std::make_unique<CFenu>(&entity, handle);
}

std::unique_ptr<CFenu> CFenuMgr::OpenRecording(const char* plugin, const char* path, int channel,
                                               const PasswordEntry* passwords, int count,
                                               int refuse, int* error) {
  if (plugin) {
    CFenuEntity* entity = Find(plugin);
    // A named plug-in is not replaced by another. error keeps the caller's value here, so the
    // caller should preset it.
    if (!entity) return nullptr;
    return Open(*entity, path, channel, passwords, count, refuse, error);
  }
  for (auto& [file, entity] : plugins_) {
    auto opened = Open(*entity, path, channel, passwords, count, refuse, error);
    // If the plug-ins answer 1, then 2, the walk ends at the second with null and error 2. If none
    // opens the file, error holds the last answer.
    if (opened || *error == 2) return opened;
  }
  return nullptr;
}
