// The 22 functions every recording-format plug-in exports. The engine binds
// them by name; results are FenuResult codes unless noted.
#pragma once

#include "plugins/framework/fenu_types.h"

// Declares a plain C interface that is used in stages: path-based searches and checks, then
// FENU_FEOpenFile to obtain a handle, then the FE calls on that handle until FENU_FECloseFile. The
// macro gives each function an unmangled name and keeps it visible even when a plug-in is built
// with hidden symbols, since lookup by name depends on both.
#define FENU_EXPORT extern "C" __attribute__((visibility("default")))

FENU_EXPORT int FENU_Initialize();
FENU_EXPORT int FENU_UnInitialize();
// Returns kFenuOk without searching when callback is null.
FENU_EXPORT int FENU_SearchDay(const char* root, void* user, SearchDayCallback callback);
FENU_EXPORT int FENU_SearchFile(const char* dayFolder, void* user, SearchSetCallback callback);
FENU_EXPORT int FENU_SearchMatchFile(const char* path, void* user, SearchSetCallback callback);
FENU_EXPORT int FENU_SearchEvent(const char* folder, void* user, SearchEventCallback callback);
FENU_EXPORT int FENU_CheckFileName(const char* path);
FENU_EXPORT int FENU_CheckFile(const char* path, const PasswordEntry* passwords, int count, int refuse,
                               TerminalInfo* terminal, IONameBlock* ioNames);
FENU_EXPORT int FENU_CheckFolder(const char* folder, const PasswordEntry* passwords, int count, int refuse,
                                 TerminalInfo* terminal, IONameBlock* ioNames);
// Writes *out only on success; otherwise the result may be a more specific code than kFenuFail, as
// set by the open.
FENU_EXPORT int FENU_FEOpenFile(const char* path, int channel, const PasswordEntry* passwords, int count,
                                int refuse, FENU_HANDLE* out);
// Fails only for a null handle.
FENU_EXPORT int FENU_FECloseFile(FENU_HANDLE handle);
FENU_EXPORT int FENU_FEGetWaveFormat(FENU_HANDLE handle, WAVEFORMATEX* format, int* bufferBytes, int* codec,
                                     int* variant);
FENU_EXPORT int FENU_FEGetFileInfo(FENU_HANDLE handle, FileInfo* info);
FENU_EXPORT int FENU_FEGetIOName(FENU_HANDLE handle, IONameBlock* names);
FENU_EXPORT int FENU_FEGetTerminalInfo(FENU_HANDLE handle, TerminalInfo* terminal);
FENU_EXPORT int FENU_FESeekBegin(FENU_HANDLE handle);
// Both records are required; a null one fails the call before the recording is touched.
FENU_EXPORT int FENU_FEReadFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
FENU_EXPORT int FENU_FESeekIFrame(FENU_HANDLE handle, uint64_t timeStamp);
// Returns the time stamp of the key frame that the next read returns; 1 for a
// null handle.
FENU_EXPORT uint64_t FENU_FESeekIFrameAndGetPts(FENU_HANDLE handle, uint64_t timeStamp);
FENU_EXPORT int FENU_FEBackwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
FENU_EXPORT int FENU_FEForwardIFrame(FENU_HANDLE handle, FrameRecord* frame, FrameRecord* info);
// 0 when the frame carries the watermark tag, else 1.
FENU_EXPORT int FENU_CheckWaterMark(const uint8_t* data, uint32_t length);
