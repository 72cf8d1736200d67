// One loaded recording-format plug-in: its library and the 22 FENU_* entry
// points bound by name. A name the library does not export stays unbound, and
// every operation that needs it fails with 1 (kFenuFail).
#pragma once

#include <cstdint>
#include <string>

#include "plugins/framework/fenu_exports.h"

class CFenuEntity {
 public:
  CFenuEntity() = default;
  virtual ~CFenuEntity() { Unload(); }
  CFenuEntity(const CFenuEntity&) = delete;
  CFenuEntity& operator=(const CFenuEntity&) = delete;

  // Unloads, then loads the library at path (absolute) and binds its names.
  // 0 when the library loaded (missing names are no failure); 1 when it did
  // not, or the path does not fit MAX_PATH.
  int Load(const std::string& path);
  // Frees the library and forgets every entry point; 0.
  int Unload();
  bool IsLoaded() const { return module_ != nullptr; }
  const std::string& Path() const { return path_; }

  int Initialize();
  // 1 when the plug-in lacks the name.
  int UnInitialize();
  int CheckFileName(const char* path);
  int CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                  TerminalInfo* terminal, IONameBlock* ioNames);
  int CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                TerminalInfo* terminal, IONameBlock* ioNames);
  int SearchDay(const char* root, void* user, SearchDayCallback callback);
  int SearchFile(const char* dayFolder, void* user, SearchSetCallback callback);
  int SearchMatchFile(const char* path, void* user, SearchSetCallback callback);
  int SearchEvent(const char* folder, void* user, SearchEventCallback callback);
  int FEOpenFile(const char* path, int channel, const PasswordEntry* passwords, int count,
                 int refuse, FENU_HANDLE* out);
  int FECloseFile(FENU_HANDLE handle);
  int FEGetWaveFormat(FENU_HANDLE handle, WAVEFORMATEX* format, int* bufferBytes, int* codec,
                      int* variant);
  int FEGetFileInfo(FENU_HANDLE handle, FileInfo* info);
  int FEGetIOName(FENU_HANDLE handle, IONameBlock* names);
  int FEGetTerminalInfo(FENU_HANDLE handle, TerminalInfo* terminal);
  int FESeekBegin(FENU_HANDLE handle);
  int FEReadFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
  int FESeekIFrame(FENU_HANDLE handle, uint64_t timeStamp);
  uint64_t FESeekIFrameAndGetPts(FENU_HANDLE handle, uint64_t timeStamp);
  int FEBackwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
  int FEForwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
  int CheckWaterMark(const uint8_t* data, uint32_t length);

 private:
  struct EntryPoints {
    decltype(&FENU_Initialize) initialize = nullptr;
    decltype(&FENU_UnInitialize) unInitialize = nullptr;
    decltype(&FENU_CheckFileName) checkFileName = nullptr;
    decltype(&FENU_CheckFolder) checkFolder = nullptr;
    decltype(&FENU_CheckFile) checkFile = nullptr;
    decltype(&FENU_SearchDay) searchDay = nullptr;
    decltype(&FENU_SearchFile) searchFile = nullptr;
    decltype(&FENU_SearchMatchFile) searchMatchFile = nullptr;
    decltype(&FENU_SearchEvent) searchEvent = nullptr;
    decltype(&FENU_FEOpenFile) feOpenFile = nullptr;
    decltype(&FENU_FECloseFile) feCloseFile = nullptr;
    decltype(&FENU_FEGetWaveFormat) feGetWaveFormat = nullptr;
    decltype(&FENU_FEGetFileInfo) feGetFileInfo = nullptr;
    decltype(&FENU_FEGetIOName) feGetIOName = nullptr;
    decltype(&FENU_FEGetTerminalInfo) feGetTerminalInfo = nullptr;
    decltype(&FENU_FESeekBegin) feSeekBegin = nullptr;
    decltype(&FENU_FEReadFrame) feReadFrame = nullptr;
    decltype(&FENU_FESeekIFrame) feSeekIFrame = nullptr;
    decltype(&FENU_FEBackwardIFrame) feBackwardIFrame = nullptr;
    decltype(&FENU_FEForwardIFrame) feForwardIFrame = nullptr;
    decltype(&FENU_FESeekIFrameAndGetPts) feSeekIFrameAndGetPts = nullptr;
    decltype(&FENU_CheckWaterMark) checkWaterMark = nullptr;
  };

  void Bind();

  void* module_ = nullptr;
  std::string path_;
  EntryPoints fn_;
};
