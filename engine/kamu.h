// libkamu: everything the program does with recordings: which plug-in reads a
// file or folder, searches, playing a group of channels in sync with sound,
// pictures, and converting a group to one AVI file.
//
// Results: 0 success; 1 a null handle, a bad channel or a failure; 2 only
// from the opening exports, for an encrypted recording that no listed
// password fits while the refuse flag is set. Times are milliseconds from
// the group start; callbacks hand 64-bit microsecond time stamps over as two
// 32-bit halves, low half first. Path arrays are slots of MAX_PATH
// characters.
#pragma once

#include "display/vexo.h"
#include "engine/kamu_convert.h"
#include "engine/mul_play.h"
#include "plugins/framework/fenu_types.h"
#include "plugins/framework/info_block.h"

#define KAMU_API extern "C" __attribute__((visibility("default")))

// Life cycle and plug-in queries.
KAMU_API int _KAMU_Initialize();
KAMU_API int _KAMU_UnInitialize();
KAMU_API int _KAMU_SetDDrawParam(int value);
KAMU_API int _KAMU_SetVideoParam(int watermarkCheck);
// pluginName receives the plug-in's file name (48 characters).
KAMU_API int _KAMU_CheckFileName(const char* path, char* pluginName);
KAMU_API int _KAMU_CheckFolder(const char* folder, const PasswordEntry* passwords,
                               int passwordCount, int refuse, char* pluginName,
                               TerminalInfo* terminal, IONameBlock* ioNames);
KAMU_API int _KAMU_CheckFile(const char* path, const PasswordEntry* passwords, int passwordCount,
                             int refuse, char* pluginName, TerminalInfo* terminal,
                             IONameBlock* ioNames);
KAMU_API int _KAMU_SearchDay(const char* root, const char* plugin, void* user,
                             SearchDayCallback callback);
KAMU_API int _KAMU_SearchFile(const char* dayFolder, const char* plugin, void* user,
                              SearchSetCallback callback);
KAMU_API int _KAMU_SearchMatchFile(const char* path, const char* plugin, void* user,
                                   SearchSetCallback callback);
KAMU_API int _KAMU_SearchEvent(const char* folder, const char* plugin, void* user,
                               SearchEventCallback callback);

// Playback.
KAMU_API int _KAMU_OpenFile(const char* plugin, const char (*paths)[MAX_PATH], const int* channels,
                            const HWND* windows, int n, const PasswordEntry* passwords,
                            int passwordCount, int refuse, CMulPlay** out);
KAMU_API int _KAMU_CloseFile(CMulPlay* play);
KAMU_API int _KAMU_GetCount(CMulPlay* play);
KAMU_API int _KAMU_SetMsgInitDraw(CMulPlay* play, HWND window, uint32_t message);
KAMU_API int _KAMU_GetVideoSize(CMulPlay* play, int channel, int* width, int* height);
KAMU_API int _KAMU_GetFileInfo(CMulPlay* play, FileInfo* out);
KAMU_API int _KAMU_GetTerminalInfo(CMulPlay* play, TerminalInfo* out);
KAMU_API int _KAMU_GetIOName(CMulPlay* play, IONameBlock* out);
KAMU_API int _KAMU_AdjustedWnd(CMulPlay* play);
KAMU_API int _KAMU_Play(CMulPlay* play);
KAMU_API int _KAMU_Stop(CMulPlay* play);
KAMU_API int _KAMU_Pause(CMulPlay* play, int pause);
KAMU_API int _KAMU_PlayOneByOne(CMulPlay* play);
KAMU_API int _KAMU_SetPlayRate(CMulPlay* play, int rate);
KAMU_API int _KAMU_GetPlayTime(CMulPlay* play, int* ms);
KAMU_API int _KAMU_SetPlayTime(CMulPlay* play, int ms);
KAMU_API int _KAMU_PlayFirstFrame(CMulPlay* play);
KAMU_API int _KAMU_GetFirstFrameBmp(CMulPlay* play, const char* bmpPath);
KAMU_API int _KAMU_GetFrameBmp(CMulPlay* play, int ms, const char* bmpPath);
KAMU_API int _KAMU_ShowOSDText(CMulPlay* play, int channel, int slot, const char* text, int x,
                               int y, int fromBottom, COLORREF colour);
KAMU_API int _KAMU_SetBFrameCallBack(CMulPlay* play, void* user, InfoFrameCallback callback);
KAMU_API int _KAMU_SetEndCallBack(CMulPlay* play, void* user, EndCallback callback);
KAMU_API int _KAMU_PlaySound(CMulPlay* play, int channel);
KAMU_API int _KAMU_StopSound(CMulPlay* play);
KAMU_API int _KAMU_SetVolume(CMulPlay* play, int volume);
KAMU_API int _KAMU_SetPlayRect(CMulPlay* play, int channel, const RECT* rect);
KAMU_API int _KAMU_SetDecCallBack(CMulPlay* play, void* user, void* callback);
KAMU_API int _KAMU_SetDisplayCallBack(CMulPlay* play, void* user, DisplayCallback callback);
KAMU_API int _KAMU_CaptureBMP(CMulPlay* play, int channel, const char* bmpPath);
KAMU_API int _KAMU_ReadFirstGPSInfo(CMulPlay* play, int channel, int maxReads, GpsRecord* out);
KAMU_API int _KAMU_SetMirrorMode(CMulPlay* play, int channel, int mirror);
KAMU_API int _KAMU_CaptureJPEG(CMulPlay* play, int channel, const char* path);
// The handle is the second argument; flags holds one entry per channel.
KAMU_API int _KAMU_SetVideoSHParam(const int* flags, CMulPlay* play, int saturation, int hue,
                                   int brightness, int contrast);

// Conversion: engine/kamu_convert.h.
