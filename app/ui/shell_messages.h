// The main window's messages (WM_USER + n) and the values they carry.
#pragma once

#include <cstdint>

#include "platform/window/native_window.h"  // WM_USER

constexpr uint32_t UM_GPS_RECORD = WM_USER + 4102;
constexpr uint32_t UM_STATUS_RECORD = WM_USER + 4103;
constexpr uint32_t UM_SENSOR_RECORD = WM_USER + 4104;
constexpr uint32_t UM_SWITCH_PAGE = WM_USER + 4129;
constexpr uint32_t UM_FILE_LIST_NOTIFY = WM_USER + 4131;
constexpr uint32_t UM_CALENDAR_DAY = WM_USER + 4133;
constexpr uint32_t UM_FILE_PANEL_COMMAND = WM_USER + 4134;
constexpr uint32_t UM_PREVIEW_OPEN = WM_USER + 4136;
constexpr uint32_t UM_PICKER_SELECT = WM_USER + 4138;
constexpr uint32_t UM_SEARCH_DONE = WM_USER + 4139;
constexpr uint32_t UM_STOP_LOADING = WM_USER + 4140;
constexpr uint32_t UM_EVENTS_READY = WM_USER + 4141;
// The loading pass to the main window (the thumbnail pass uses the same
// number towards the thumbnail panel).
constexpr uint32_t UM_LOADING_DONE = WM_USER + 4142;
constexpr uint32_t UM_FILES_LOADED = WM_USER + 4145;
constexpr uint32_t UM_DAYS_FOUND = WM_USER + 4147;
constexpr uint32_t UM_REOPEN_LAST_FOLDER = WM_USER + 4148;
constexpr uint32_t UM_STOP_SEARCH = WM_USER + 4149;
constexpr uint32_t UM_IO_NAMES_CHANGED = WM_USER + 4150;
constexpr uint32_t UM_OPEN_FILE_DIALOG = WM_USER + 4151;

// UM_SWITCH_PAGE: the page tabs' ids.
constexpr uintptr_t kTabFilePage = 1113;
constexpr uintptr_t kTabVideoPage = 1114;
constexpr uintptr_t kTabLogPage = 1201;
// UM_FILE_LIST_NOTIFY
constexpr uintptr_t kFileListClick = 1020;
constexpr uintptr_t kFileListDoubleClick = 1021;
// UM_CALENDAR_DAY
constexpr uintptr_t kCalendarDayClick = 1026;
// UM_FILE_PANEL_COMMAND
constexpr uintptr_t kPanelOpenTypedFolder = 1027;
constexpr uintptr_t kPanelApplyCriteria = 1032;

// Commands of the main window.
constexpr int kCommandOpenFolder = 57601;
constexpr int kCommandFindFile = 32776;
