// What the main window asks of its three pages (file, video, log). The main
// window's CMainPages makes the real pages behind it; its tests' CEmptyPages
// hosts plain pages and keeps what it is handed, so the main window can be
// seen and tested alone. It lies with the file page, which hands the main
// window its search criteria in it.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/core/file_group.h"
#include "app/core/search_result_model.h"
#include "app/core/search_results.h"
#include "app/playback/telemetry_view.h"
#include "platform/window/native_window.h"

struct SearchCriteria {
  std::vector<int32_t> codes;  // selected event types; only -1 means all
  bool hasRange = false;
  SYSTEMTIME start{};
  SYSTEMTIME end{};
};

class CPageHost {
 public:
  virtual ~CPageHost() = default;

  // Made once, as children of the main window.
  virtual void CreatePages(QWidget* main) = 0;
  virtual QWidget* Page(int n) const = 0;  // 0 file, 1 video, 2 log

  // Video page.
  virtual void StopPlayback() = 0;
  virtual void PlayGroup(const FileGroupRecord& group) = 0;
  virtual void PlayFile(const std::string& path) = 0;
  // The video page's list (every group of the search or those that passed
  // the criteria); the thumbnails show it as well.
  virtual void SetGroups(const CGroupList& groups, const char* pluginName) = 0;
  virtual bool IsConverting() const = 0;
  virtual void SetFullScreen(bool on) = 0;
  // A layout mode of the video page at once (the settings box shows its
  // cell count live and puts the page's own layout back on Cancel).
  virtual void SetLayoutMode(int mode) { (void)mode; }
  // The window the map draws into (the video page's map host); null when
  // the page shows no map.
  virtual HWND MapHost() const = 0;
  virtual CTelemetryView& Telemetry() = 0;

  // File page.
  virtual void SetFileListGroups(const CGroupList& groups) = 0;
  virtual void EnableCriteria(bool on) = 0;
  virtual SearchCriteria GetCriteria() const = 0;
  virtual std::string GetCriteriaFolder() const = 0;
  // The calendar's selected day (today when none), for UM_CALENDAR_DAY.
  virtual SYSTEMTIME GetSelectedDay() const = 0;
  // UM_DAYS_FOUND and UM_EVENTS_READY: days, groups, events, input names.
  virtual void ShowSearchResults(const SearchResults& results) = 0;
  virtual void ShowEventTypes(const SearchResults& results) = 0;

  // The loading pass, on the loading worker: thumbnails, channel bars and
  // the picker for the groups. It polls stopped() and posts, never waits.
  virtual void LoadGroups(const CGroupList& groups, const std::function<bool()>& stopped) = 0;
};
