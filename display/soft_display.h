// The software display layer's device object: what the display can do and the
// surfaces it makes. The capabilities stand for the display hardware, so they
// are process-wide; they can be limited to make the drawing object choose a
// plainer mode.
#pragma once

#include <memory>

#include "display/soft_surface.h"
#include "display/window_surface.h"
#include "platform/window/native_window.h"

namespace vexo {

struct DisplayCaps {
  bool present = true;      // a display device exists at all
  bool blt = true;          // plain RGB blits
  bool blt_fourcc = true;   // blits from YUV (FourCC) surfaces
  bool yv12 = true;         // YV12 surfaces offered
  bool uyvy = true;         // UYVY surfaces offered
  bool stretch_yuv = true;  // YUV surfaces can be stretched while blitting
};

class CSoftDisplay {
 public:
  static void SetDeviceCaps(const DisplayCaps& caps);
  static DisplayCaps DeviceCaps();

  // Null when there is no display device.
  static std::unique_ptr<CSoftDisplay> Create();

  const DisplayCaps& GetCaps() const { return caps_; }

  std::unique_ptr<CWindowSurface> CreatePrimarySurface() const;
  // Null when the display does not offer the format or the size is unusable.
  std::unique_ptr<CSoftSurface> CreateSurface(SurfaceFormat format, int width, int height) const;

 private:
  explicit CSoftDisplay(const DisplayCaps& caps) : caps_(caps) {}

  const DisplayCaps caps_;
};

}  // namespace vexo
