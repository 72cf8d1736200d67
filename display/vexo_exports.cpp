// The library's exported functions: thin, null-checked forwards to the drawing
// object, the wave-out player and the colour conversion.
#include <memory>
#include <mutex>
#include <new>

#include "display/direct_draw.h"
#include "display/vexo.h"
#include "display/wave_out.h"
#include "display/yuv_convert.h"

namespace {

// Stand-in for the process-wide 3-D interface: made and released, never used
// to draw.
struct Direct3D {};

// Taken by both functions that set or release direct3d, so calls from different threads cannot
// change the pointer at once.
std::mutex direct3d_mutex;
std::unique_ptr<Direct3D> direct3d;

// Returns 1 for a null handle, else runs fn and returns 0. What the forwarded method returns is
// dropped, so 0 means only that the handle was not null.
template <typename T, typename Fn>
int Forward(T* handle, Fn fn) {
  if (!handle) return 1;
  fn(handle);
  return 0;
}

}  // namespace

int _VEXO_Initialize() {
  std::lock_guard lock(direct3d_mutex);
  // Calls are not counted: a second one replaces the object made by the first, and a single
  // _VEXO_UnInitialize releases it.
  direct3d = std::make_unique<Direct3D>();
  return 0;
}

int _VEXO_UnInitialize() {
  std::lock_guard lock(direct3d_mutex);
  direct3d.reset();
  // 1 is the normal result here, although the open calls return 1 for failure.
  return 1;
}

// The caller owns the new object and ends it with _VEXO_DWCloseDraw. A failed allocation leaves
// null in *draw and returns 1.
int _VEXO_DWOpenDraw(CDirectDraw** draw) {
  if (!draw) return 1;
  *draw = new (std::nothrow) CDirectDraw();
  return *draw ? 0 : 1;
}

int _VEXO_DWCloseDraw(CDirectDraw* draw) {
  return Forward(draw, [](CDirectDraw* d) { delete d; });
}

int _VEXO_DWSetDisplayCB(CDirectDraw* draw, void* user, DisplayCallback callback) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetDisplayCallBack(user, callback); });
}

int _VEXO_DWSetHwnd(CDirectDraw* draw, HWND window) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetHwnd(window); });
}

// InitDraw's own result goes back to the caller; Forward would turn it into 0.
int _VEXO_DWInitDraw(CDirectDraw* draw, int width, int height) {
  return draw ? draw->InitDraw(width, height) : 1;
}

int _VEXO_DWFreeDraw(CDirectDraw* draw) {
  return Forward(draw, [](CDirectDraw* d) { d->FreeDraw(); });
}

int _VEXO_DWAdjustedWnd(CDirectDraw* draw) {
  return Forward(draw, [](CDirectDraw* d) { d->AdjustedWnd(); });
}

int _VEXO_DWDrawYUV420(CDirectDraw* draw, const BYTE* y, int y_stride, const BYTE* u, const BYTE* v,
                       int uv_stride, int unused, unsigned ts_low, unsigned ts_high) {
  return draw ? draw->DrawYUV420(y, y_stride, u, v, uv_stride, unused, ts_low, ts_high) : 1;
}

int _VEXO_DWSetOSDText(CDirectDraw* draw, int slot, const char* text, int x, int y, int from_bottom,
                       COLORREF colour) {
  return Forward(draw,
                 [&](CDirectDraw* d) { d->SetOSDText(slot, text, x, y, from_bottom, colour); });
}

int _VEXO_DWSetParam(CDirectDraw* draw, int saturation, int hue, int brightness, int contrast) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetParam(saturation, hue, brightness, contrast); });
}

int _VEXO_DWSetPlayRect(CDirectDraw* draw, const RECT* rect) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetPlayRect(rect); });
}

int _VEXO_DWSetIndex(CDirectDraw* draw, int index) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetIndex(index); });
}

int _VEXO_DWSetMirrorMode(CDirectDraw* draw, int mirror) {
  return Forward(draw, [&](CDirectDraw* d) { d->SetMirrorMode(mirror); });
}

int _VEXO_WVOpenWave(CWaveOut** wave) {
  if (!wave) return 1;
  *wave = new (std::nothrow) CWaveOut();
  return *wave ? 0 : 1;
}

// SetFormat ignores a null format, and the result is still 0.
int _VEXO_WVSetWaveFormat(CWaveOut* wave, const WAVEFORMATEX* format, int buffer_bytes) {
  return Forward(wave, [&](CWaveOut* w) { w->SetFormat(format, buffer_bytes); });
}

int _VEXO_WVSetWriteWaveCB(CWaveOut* wave, void* user, WriteWaveCallback callback) {
  return Forward(wave, [&](CWaveOut* w) { w->SetWriteWaveCB(user, callback); });
}

// Play returns 1 when the device started and 0 when it did not, but Forward drops that, so 0 here
// does not show that sound is running.
int _VEXO_WVPlayWave(CWaveOut* wave) {
  return Forward(wave, [](CWaveOut* w) { w->Play(); });
}

int _VEXO_WVStopWave(CWaveOut* wave) {
  return Forward(wave, [](CWaveOut* w) { w->Stop(); });
}

int _VEXO_WVPauseWave(CWaveOut* wave, int pause) {
  return Forward(wave, [&](CWaveOut* w) { w->SetPause(pause); });
}

// SetVolume scales percent to 16 bits: 50 becomes 50 * 65535 / 100 = 32767, and 150 is capped at
// 65535.
int _VEXO_WVSetVolume(CWaveOut* wave, int volume) {
  return Forward(wave, [&](CWaveOut* w) { w->SetVolume(volume); });
}

// The destructor calls Stop, which waits for the audio thread to end, so the write callback and
// its user pointer must stay valid until this returns.
int _VEXO_WVCloseWave(CWaveOut* wave) {
  return Forward(wave, [](CWaveOut* w) { delete w; });
}

int _VEXO_yv12_to_rgb24_c(BYTE* dst, int dst_stride, const BYTE* y, const BYTE* u, const BYTE* v,
                          int y_stride, int uv_stride, int width, int height) {
  return vexo::Yv12ToRgb24(dst, dst_stride, y, u, v, y_stride, uv_stride, width, height);
}
