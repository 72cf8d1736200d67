/*
 * Forwards drawing calls to one libvexo object, which the constructor opens and the destructor
 * closes, and passes the library's results back unchanged. On top of that it turns the watermark
 * check into a text and colour for one OSD slot; that decision is a free function which needs no
 * drawing object.
 */
#include "engine/draw.h"

namespace {

constexpr int kWatermarkSlot = 5;
constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF keeps red in its lowest byte, so 0x0000FF is red and not blue.
constexpr COLORREF kRed = 0x0000FF;

}  // namespace

CDraw::CDraw() {
  // A failed open is visible only as a null Handle(); the other methods still pass that null on to
  // the library.
  if (_VEXO_DWOpenDraw(&draw_) != 0) draw_ = nullptr;
}

CDraw::~CDraw() {
  _VEXO_DWCloseDraw(draw_);
  draw_ = nullptr;
}

int CDraw::SetDisplayCallBack(void* user, DisplayCallback callback) {
  return _VEXO_DWSetDisplayCB(draw_, user, callback);
}

int CDraw::SetHwnd(HWND window) { return _VEXO_DWSetHwnd(draw_, window); }

int CDraw::SetIndex(int index) { return _VEXO_DWSetIndex(draw_, index); }

int CDraw::InitDraw(int width, int height) { return _VEXO_DWInitDraw(draw_, width, height); }

int CDraw::SetColour(int saturation, int hue, int brightness, int contrast) {
  return _VEXO_DWSetParam(draw_, saturation, hue, brightness, contrast);
}

int CDraw::FreeDraw() { return _VEXO_DWFreeDraw(draw_); }

int CDraw::AdjustedWnd() { return _VEXO_DWAdjustedWnd(draw_); }

int CDraw::DrawYUV420(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v,
                      int uvStride, int drawWord, unsigned timeStampLow, unsigned timeStampHigh) {
  return _VEXO_DWDrawYUV420(draw_, y, yStride, u, v, uvStride, drawWord, timeStampLow,
                            timeStampHigh);
}

int CDraw::SetOSDText(int slot, const char* text, int x, int y, int fromBottom, COLORREF colour) {
  return _VEXO_DWSetOSDText(draw_, slot, text, x, y, fromBottom, colour);
}

int CDraw::SetPlayRect(const RECT* rect) { return _VEXO_DWSetPlayRect(draw_, rect); }

int CDraw::SetMirrorMode(int mirror) { return _VEXO_DWSetMirrorMode(draw_, mirror); }

int CDraw::SetWatermarkText(const char* text, int valid) {
  return _VEXO_DWSetOSDText(draw_, kWatermarkSlot, text, 20, 10, 0, valid ? kWhite : kRed);
}

void CDraw::ShowWatermarkVerdict(bool checkOn, bool deviceMarks,
                                 const std::function<int()>& verify) {
  // An empty optional skips the call, which differs from a verdict with empty text: that one is
  // still sent to the slot.
  if (const auto verdict = WatermarkVerdict(checkOn, deviceMarks, verify)) {
    SetWatermarkText(verdict->text, verdict->valid);
  }
}

std::optional<WatermarkText> WatermarkVerdict(bool checkOn, bool deviceMarks,
                                              const std::function<int()>& verify) {
  if (!checkOn) return WatermarkText{"", 0};
  if (!deviceMarks) return std::nullopt;
  // This is the only place verify is called, so an empty function does no harm while either test
  // above returns first.
  return verify() ? WatermarkText{"WaterMark: Valid", 1} : WatermarkText{"WaterMark: UnValid", 0};
}
