// Messages of the playback view (WM_USER + n).
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

// The engine to the video page: a channel's picture size became known or
// changed; wparam the channel.
constexpr uint32_t UM_VIDEO_SIZE_CHANGED = WM_USER + 4115;

// The control bar to the video page: one of its buttons was clicked; wparam
// the button's id (CDlgCtrlBar's button ids), lparam 0.
constexpr uint32_t UM_CTRLBAR_COMMAND = WM_USER + 4128;
