// The recording-format plug-ins beside libkamu.so ("libfenu_*.so"),
// asked in byte order of their file names. Filled once at start and emptied
// once at shut-down; in between the table is only read, from any thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/fenu.h"
#include "engine/fenu_entity.h"

// Size of the caller's buffer that receives a plug-in's file name.
constexpr size_t kPluginFileNameSize = 48;

class CFenuMgr {
 public:
  // The process's manager, made empty on first use.
  static CFenuMgr* GetInstance();
  // Deletes the manager, unloading every plug-in.
  static void DestroyInstance();

  CFenuMgr() = default;
  virtual ~CFenuMgr() { UnloadAll(); }
  CFenuMgr(const CFenuMgr&) = delete;
  CFenuMgr& operator=(const CFenuMgr&) = delete;

  // Loads the plug-ins of the folder that holds libkamu.so.
  void LoadPlugins();
  // Loads the plug-ins of folder (ending with '/'). Names already loaded,
  // folders, links, files that others own or may write, libraries that fail
  // to load and names that do not fit a plug-in name buffer are passed over.
  void LoadPluginsFrom(const std::string& folder);
  void UnloadAll();
  int Count() const { return static_cast<int>(plugins_.size()); }

  // The first plug-in that returns 0 wins: its file name goes into name (a
  // kPluginFileNameSize buffer), result 0. None: 1, name untouched.
  int CheckFileName(const char* path, char* name);
  int CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse, char* name,
                TerminalInfo* terminal, IONameBlock* ioNames);
  int CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                  char* name, TerminalInfo* terminal, IONameBlock* ioNames);

  // The named plug-in's search; 1 for an unknown name.
  int SearchDay(const char* root, const char* plugin, void* user, SearchDayCallback callback);
  int SearchFile(const char* dayFolder, const char* plugin, void* user, SearchSetCallback callback);
  int SearchMatchFile(const char* path, const char* plugin, void* user, SearchSetCallback callback);
  int SearchEvent(const char* folder, const char* plugin, void* user, SearchEventCallback callback);

  // Opens path through the named plug-in, or through each in turn when plugin
  // is null (an encrypted answer, 2, stops the walk). error receives the
  // plug-in's open result; it is untouched when no plug-in was asked.
  std::unique_ptr<CFenu> OpenRecording(const char* plugin, const char* path, int channel,
                                       const PasswordEntry* passwords, int count, int refuse,
                                       int* error);

 private:
  template <typename Ask>
  int FirstAccepting(char* name, Ask ask);
  CFenuEntity* Find(const char* plugin);
  std::unique_ptr<CFenu> Open(CFenuEntity& entity, const char* path, int channel,
                              const PasswordEntry* passwords, int count, int refuse, int* error);

  // std::string compares its characters as unsigned bytes.
  std::map<std::string, std::unique_ptr<CFenuEntity>> plugins_;
};
