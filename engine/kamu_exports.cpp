// Life cycle of the engine and the queries routed to the plug-ins.
#include "engine/fenu_mgr.h"
#include "engine/kamu.h"
#include "engine/player.h"

// Loads the plug-ins into the shared manager that the check and search calls below use. The result
// is always 0, so it tells the caller nothing about which plug-ins were found.
int _KAMU_Initialize() {
  CFenuMgr::GetInstance()->LoadPlugins();
  return 0;
}

int _KAMU_UnInitialize() {
  CFenuMgr::DestroyInstance();
  return 0;
}

// Accepts the call and ignores the value.
int _KAMU_SetDDrawParam(int) { return 0; }

int _KAMU_SetVideoParam(int watermarkCheck) {
  // A static setting of the player class, so it needs no handle and belongs to no single group.
  CPlayer::SetWatermarkCheck(watermarkCheck);
  return 0;
}

int _KAMU_CheckFileName(const char* path, char* pluginName) {
  if (!path || !pluginName) return 1;
  return CFenuMgr::GetInstance()->CheckFileName(path, pluginName);
}

// Only the folder and pluginName are required here. The passwords, terminal and ioNames go to the
// manager as given, and its result comes back unchanged, so a caller has to tell 2 from 1.
int _KAMU_CheckFolder(const char* folder, const PasswordEntry* passwords, int passwordCount,
                      int refuse, char* pluginName, TerminalInfo* terminal, IONameBlock* ioNames) {
  if (!folder || !pluginName) return 1;
  return CFenuMgr::GetInstance()->CheckFolder(folder, passwords, passwordCount, refuse, pluginName,
                                              terminal, ioNames);
}

// Same contract as _KAMU_CheckFolder, for a single file.
int _KAMU_CheckFile(const char* path, const PasswordEntry* passwords, int passwordCount, int refuse,
                    char* pluginName, TerminalInfo* terminal, IONameBlock* ioNames) {
  if (!path || !pluginName) return 1;
  return CFenuMgr::GetInstance()->CheckFile(path, passwords, passwordCount, refuse, pluginName,
                                            terminal, ioNames);
}

// The root and the plug-in name must be given, or the result is 1 and no search starts. The
// callback and user pointer are handed on unchecked, as in the three searches that follow.
int _KAMU_SearchDay(const char* root, const char* plugin, void* user, SearchDayCallback callback) {
  if (!root || !plugin) return 1;
  return CFenuMgr::GetInstance()->SearchDay(root, plugin, user, callback);
}

int _KAMU_SearchFile(const char* dayFolder, const char* plugin, void* user,
                     SearchSetCallback callback) {
  if (!dayFolder || !plugin) return 1;
  return CFenuMgr::GetInstance()->SearchFile(dayFolder, plugin, user, callback);
}

int _KAMU_SearchMatchFile(const char* path, const char* plugin, void* user,
                          SearchSetCallback callback) {
  if (!path || !plugin) return 1;
  return CFenuMgr::GetInstance()->SearchMatchFile(path, plugin, user, callback);
}

int _KAMU_SearchEvent(const char* folder, const char* plugin, void* user,
                      SearchEventCallback callback) {
  if (!folder || !plugin) return 1;
  return CFenuMgr::GetInstance()->SearchEvent(folder, plugin, user, callback);
}
