// The engine's handle on one drawing object of libvexo, and the watermark
// verdict it shows in OSD slot 5.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "display/vexo.h"

// What OSD slot 5 shows for one presented frame.
struct WatermarkText {
  const char* text;
  int valid;  // white when non-zero, red when 0
};

// The verdict for one presented frame; nothing (slot 5 unchanged) when the
// check is on and the device does not mark its frames. verify is asked only
// when the check is on and the device marks them; it returns 1 for a frame
// that carries the mark.
std::optional<WatermarkText> WatermarkVerdict(bool checkOn, bool deviceMarks,
                                              const std::function<int()>& verify);

class CDraw {
 public:
  CDraw();
  virtual ~CDraw();
  CDraw(const CDraw&) = delete;
  CDraw& operator=(const CDraw&) = delete;

  int SetDisplayCallBack(void* user, DisplayCallback callback);
  int SetHwnd(HWND window);
  int SetIndex(int index);
  int InitDraw(int width, int height);
  int SetColour(int saturation, int hue, int brightness, int contrast);
  int FreeDraw();
  int AdjustedWnd();
  int DrawYUV420(const uint8_t* y, int yStride, const uint8_t* u, const uint8_t* v, int uvStride,
                 int drawWord, unsigned timeStampLow, unsigned timeStampHigh);
  int SetOSDText(int slot, const char* text, int x, int y, int fromBottom, COLORREF colour);
  int SetPlayRect(const RECT* rect);
  int SetMirrorMode(int mirror);

  // "WaterMark: Valid" style text in slot 5 at (20, 10): white when valid,
  // red when not.
  int SetWatermarkText(const char* text, int valid);

  // Renews slot 5 with the verdict for one presented frame.
  void ShowWatermarkVerdict(bool checkOn, bool deviceMarks, const std::function<int()>& verify);

  CDirectDraw* Handle() const { return draw_; }

 private:
  CDirectDraw* draw_ = nullptr;
};
