// The engine's conversion exports (part of libkamu, see engine/kamu.h): a
// channel group converted into one AVI file on a thread of its own.
#pragma once

#include "plugins/framework/fenu_types.h"

#define KAMU_CONVERT_API extern "C" __attribute__((visibility("default")))

class CAVConvert;

// kind 0: progress, value = milliseconds converted so far (every 20 output
// frames); kind 1: the end, value 0 when the conversion reached its end, 1
// when it was stopped or a write failed (the file then ends with the last
// frame written). Called on the conversion thread.
using ConvertCallback = void (*)(int kind, int value, void* user);

// Opens channel i from paths[i] (260-byte slots) for conversion; codec 1
// re-encodes a mosaic as MPEG-4, 0 copies the first channel's H.264 stream.
// 0 with the handle stored and each channel's picture size written; else
// the failing channel's open result (2: encrypted, no password fits).
KAMU_CONVERT_API int _KAMU_OpenConvert(const char* plugin, const char (*paths)[260],
                                       const int* channels, int count, int codec, int audioChannel,
                                       const PasswordEntry* passwords, int passwordCount,
                                       int* widths, int* heights, CAVConvert** out);
KAMU_CONVERT_API int _KAMU_SetConvertCallBack(CAVConvert* handle, void* user,
                                              ConvertCallback callback);
// The handle is the second argument; flags holds one entry per channel.
KAMU_CONVERT_API int _KAMU_SetConvertVideoParam(const int* flags, CAVConvert* handle,
                                                int saturation, int hue, int brightness,
                                                int contrast);
// Creates the file and converts [startMs, endMs] of the group. 1 when
// already started, not opened, or the file cannot be created; else 0.
KAMU_CONVERT_API int _KAMU_StartConvert(CAVConvert* handle, int startMs, int endMs,
                                        const char* path, int unused);
KAMU_CONVERT_API int _KAMU_StopConvert(CAVConvert* handle);
KAMU_CONVERT_API int _KAMU_CloseConvert(CAVConvert* handle);
