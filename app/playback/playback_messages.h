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

// The picker strip to its notification window: the selection changed
// (wparam the index), the strip scrolled (wparam the first, lparam the last
// visible item) or an item was double-clicked (wparam the selected index).
constexpr uint32_t UM_PICKER_SELCHANGE = WM_USER + 2014;
constexpr uint32_t UM_PICKER_SCROLL = WM_USER + 2015;
constexpr uint32_t UM_PICKER_DBLCLK = WM_USER + 2016;
