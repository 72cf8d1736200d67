// TEMPORARY: stands in for platform/window/native_window.h until the platform
// window library lands; replace the include with that header and delete this
// file then. Keep the shape in step with it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/win_types.h"

// One finished picture for a window: 32-bit pixels 0xFFRRGGBB, row after row.
struct NativePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// What the engine and the display library know of a window. Every operation
// may be called from any thread.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Rectangles with exclusive right and bottom edges: the window in screen
  // coordinates, the client area from (0, 0).
  virtual RECT GetWindowRect() const = 0;
  virtual RECT GetClientRect() const = 0;

  // Queues a message for the window's own thread; false when the window is
  // gone.
  virtual bool post(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;

  // Hands over the newest picture; an older one not yet shown is dropped.
  virtual void present(std::shared_ptr<const NativePicture> picture) = 0;
};
