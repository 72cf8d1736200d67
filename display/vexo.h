// libvexo: pictures into windows and sound into the loudspeaker. The engine
// drives all of it; the program only brackets its life.
#pragma once

#include <cstdint>

#include "display/paint_context.h"
#include "platform/core/win_types.h"
#include "platform/window/native_window.h"

class CDirectDraw;
class CWaveOut;

using BYTE = uint8_t;

// Called in GDI mode after the OSD is drawn into a picture and before the
// picture is stretched to the window, on the drawing thread under the drawing
// object's callback lock. The callee draws in picture coordinates.
using DisplayCallback = int (*)(int index, HDC dc, int width, int height, unsigned ts_low,
                                unsigned ts_high, int window_width, int window_height, int mirror,
                                void* user);

// Fills buffer with up to size bytes of sound and returns how many it wrote.
// Called on the audio thread whenever a play buffer must be refilled.
using WriteWaveCallback = int (*)(void* buffer, int size, void* user);

#define VEXO_API extern "C" __attribute__((visibility("default")))

VEXO_API int _VEXO_Initialize();
VEXO_API int _VEXO_UnInitialize();

VEXO_API int _VEXO_DWOpenDraw(CDirectDraw** draw);
VEXO_API int _VEXO_DWCloseDraw(CDirectDraw* draw);
VEXO_API int _VEXO_DWSetDisplayCB(CDirectDraw* draw, void* user, DisplayCallback callback);
VEXO_API int _VEXO_DWSetHwnd(CDirectDraw* draw, HWND window);
VEXO_API int _VEXO_DWInitDraw(CDirectDraw* draw, int width, int height);
VEXO_API int _VEXO_DWFreeDraw(CDirectDraw* draw);
VEXO_API int _VEXO_DWAdjustedWnd(CDirectDraw* draw);
VEXO_API int _VEXO_DWDrawYUV420(CDirectDraw* draw, const BYTE* y, int y_stride, const BYTE* u,
                                const BYTE* v, int uv_stride, int unused, unsigned ts_low,
                                unsigned ts_high);
VEXO_API int _VEXO_DWSetOSDText(CDirectDraw* draw, int slot, const char* text, int x, int y,
                                int from_bottom, COLORREF colour);
VEXO_API int _VEXO_DWSetParam(CDirectDraw* draw, int saturation, int hue, int brightness,
                              int contrast);
VEXO_API int _VEXO_DWSetPlayRect(CDirectDraw* draw, const RECT* rect);
VEXO_API int _VEXO_DWSetIndex(CDirectDraw* draw, int index);
VEXO_API int _VEXO_DWSetMirrorMode(CDirectDraw* draw, int mirror);

VEXO_API int _VEXO_WVOpenWave(CWaveOut** wave);
VEXO_API int _VEXO_WVSetWaveFormat(CWaveOut* wave, const WAVEFORMATEX* format, int buffer_bytes);
VEXO_API int _VEXO_WVSetWriteWaveCB(CWaveOut* wave, void* user, WriteWaveCallback callback);
VEXO_API int _VEXO_WVPlayWave(CWaveOut* wave);
VEXO_API int _VEXO_WVStopWave(CWaveOut* wave);
VEXO_API int _VEXO_WVPauseWave(CWaveOut* wave, int pause);
VEXO_API int _VEXO_WVSetVolume(CWaveOut* wave, int volume);
VEXO_API int _VEXO_WVCloseWave(CWaveOut* wave);

VEXO_API int _VEXO_yv12_to_rgb24_c(BYTE* dst, int dst_stride, const BYTE* y, const BYTE* u,
                                   const BYTE* v, int y_stride, int uv_stride, int width,
                                   int height);
