// Messages of the video page and its panel (WM_USER + n).
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

// The page's end callback to the page: the group ended; wparam its code.
constexpr uint32_t UM_PLAY_NEXT_GROUP = WM_USER + 4101;
// The channel record bars to the page: wparam kPlayAtGroup with the group's
// index, or kPlayAtTime with seconds since 1970 (local time) in lparam.
constexpr uint32_t UM_PLAY_AT = WM_USER + 4143;
// The panel to itself after filling the picker.
constexpr uint32_t UM_PICKER_LAYOUT = WM_USER + 4146;

constexpr uintptr_t kPlayAtGroup = 1033;
constexpr uintptr_t kPlayAtTime = 1034;
