// The report's map picture: a window's client area captured into a 24-bit
// bitmap file for printing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/win_types.h"

class QWidget;

// The 54-byte headers and the pixels (blue, green, red; rows bottom-up,
// width * 3 bytes each without padding) written over the file at path,
// which must not be a link. False when it cannot be written.
bool WriteBmpFile(int width, int height, const std::string& path, const uint8_t* pixels);

// The rectangle of the window's client area; false when it is empty or the
// file cannot be written.
bool CaptureRectToBmp(QWidget* window, const RECT& rect, const std::string& path);
// The whole client area, its width rounded down to a multiple of 4 (rows of
// 24-bit pixels then need no padding).
bool SaveWindowAsBmp(QWidget* window, const std::string& path);
