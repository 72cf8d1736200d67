/*
 * Makes surfaces according to a process-wide set of display capabilities. Create copies that set
 * into the new display, so a later SetDeviceCaps affects only displays created afterwards.
 */
#include "display/soft_display.h"

#include <mutex>

namespace vexo {
namespace {

// Guards device_caps, which is copied in and out whole under the lock so that no caller sees a
// half-written set.
std::mutex caps_mutex;
DisplayCaps device_caps;

// A YUV format needs both the general FourCC flag and its own, so YV12 can be refused while UYVY
// is still offered.
bool Offers(const DisplayCaps& caps, SurfaceFormat format) {
  switch (format) {
    case SurfaceFormat::kYv12:
      return caps.blt_fourcc && caps.yv12;
    case SurfaceFormat::kUyvy:
      return caps.blt_fourcc && caps.uyvy;
    default:
      return caps.blt;
  }
}

}  // namespace

void CSoftDisplay::SetDeviceCaps(const DisplayCaps& caps) {
  std::lock_guard lock(caps_mutex);
  device_caps = caps;
}

DisplayCaps CSoftDisplay::DeviceCaps() {
  std::lock_guard lock(caps_mutex);
  return device_caps;
}

std::unique_ptr<CSoftDisplay> CSoftDisplay::Create() {
  const DisplayCaps caps = DeviceCaps();
  if (!caps.present) return nullptr;
  // The constructor is private, which rules out make_unique here.
  return std::unique_ptr<CSoftDisplay>(new CSoftDisplay(caps));
}

std::unique_ptr<CWindowSurface> CSoftDisplay::CreatePrimarySurface() const {
  return std::make_unique<CWindowSurface>(nullptr, caps_.stretch_yuv);
}

std::unique_ptr<CSoftSurface> CSoftDisplay::CreateSurface(SurfaceFormat format, int width,
                                                          int height) const {
  if (width <= 0 || height <= 0 || !Offers(caps_, format)) return nullptr;
  return std::make_unique<CSoftSurface>(format, width, height);
}

}  // namespace vexo
