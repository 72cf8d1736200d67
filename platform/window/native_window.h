// A window as the drawing and playback code see it: its rectangles, a message
// queue and a place to show pictures.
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

  // Shows a picture of the client size at the client origin. A picture not yet
  // shown when the next one arrives is dropped: the last picture wins. The
  // window keeps its own copy, so the caller may draw into its picture at once.
  virtual void present(const QImage& picture) = 0;
  // present() without the copy: the window takes picture's memory and leaves
  // in picture a buffer that it neither shows nor will show (null, or of an
  // older size, at first), for the caller to draw its next picture over whole. A window
  // that only copies leaves the caller's picture as it was. picture must own
  // its memory (not be made over the caller's buffer).
  virtual void presentSwap(QImage& picture) { present(picture); }
};

using HWND = NativeWindow*;

// Window messages of the application start here, as on the Windows system.
constexpr uint32_t WM_USER = 0x0400;
