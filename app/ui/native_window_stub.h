// TEMPORARY: a copy of the shape of platform/window/native_window.h, which the
// platform window library brings. When that library is merged, include its
// header in place of this one and delete this file.
#pragma once

#include <cstdint>

#include "platform/core/win_types.h"

class QImage;

// Every member may be called from any thread, and none of them waits for the
// GUI thread: the GUI implementation hands work over and returns.
class NativeWindow {
 public:
  NativeWindow() = default;
  virtual ~NativeWindow() = default;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;

  // Outer rectangle in screen coordinates, borders included.
  virtual RECT windowRect() const = 0;
  // Client area in client coordinates: left and top are always 0.
  virtual RECT clientRect() const = 0;
  // Client area in screen coordinates.
  virtual RECT clientRectOnScreen() const = 0;

  // Queues a message for the window's handler and returns at once.
  virtual void post(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;

  // Shows a picture of the client size at the client origin; the last
  // picture wins. The window keeps its own copy.
  virtual void present(const QImage& picture) = 0;
};

using HWND = NativeWindow*;

constexpr uint32_t WM_USER = 0x0400;
