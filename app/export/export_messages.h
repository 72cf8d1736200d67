// Messages of the conversion boxes, the snapshot popup and the report
// (WM_USER + n).
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

// The engine's conversion thread to the convert box: wparam kind (0
// progress, 1 end), lparam value (progress: ms since the group start; end:
// 1 stopped or failed, 0 finished).
constexpr uint32_t UM_CONVERT_PROGRESS = WM_USER + 4096;
// The same to the batch box, for one of its groups (see CDlgMultiConvert).
constexpr uint32_t UM_BATCH_CONVERT_PROGRESS = WM_USER + 4660;
// The snapshot popup to its notify window: wparam 1030, lparam its index.
constexpr uint32_t UM_CAPTURE_CLICK = WM_USER + 4137;
// A picture cell of the report to the report page: wparam the cell index.
constexpr uint32_t UM_PICTURE_SELECTED = WM_USER + 8192;
