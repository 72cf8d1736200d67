// Messages inside the file page (WM_USER + n) and the values they carry.
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

// The criteria panel's two hidden view buttons to the page.
constexpr uint32_t UM_FILE_PAGE_COMMAND = WM_USER + 4132;
constexpr uintptr_t kPageShowView = 1022;
constexpr intptr_t kViewPreviewButton = 1176;
constexpr intptr_t kViewListButton = 1177;
constexpr uintptr_t kPageOpenTypedFolder = 1023;
constexpr uintptr_t kPageApplyCriteria = 1024;
constexpr uintptr_t kPageApplyCriteriaToo = 1025;

// To the criteria panel: wparam 0 clears the mark of box lparam (0: all).
constexpr uint32_t UM_UNCHECK_TYPE = WM_USER + 4144;

// A command for the main window (the class library's WM_COMMAND); wparam
// is the command id of shell_messages.h (kCommandOpenFolder, ...).
constexpr uint32_t UM_MAIN_COMMAND = 0x0111;
