// The file page of the main window: the search criteria with the file list
// on the left, each channel's recording bars at the top right and the
// thumbnails below them. It offers the main window what its file-page half
// needs and passes a few notifications between the main window and the
// panels.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/page_host.h"
#include "app/ui/post_target.h"

class CDlgFileChannel;
class CDlgFileList;
class CDlgFileSearch;
class CDlgFileType;
class CDlgPreview;
class CWndCalendar;

class CDlgPanelFile : public QWidget {
 public:
  static constexpr int kCriteriaWidth = 350;
  static constexpr int kCalendarId = 401;
  static constexpr COLORREF kFrameColor = 0x7F7F7F;
  static constexpr COLORREF kTabStripColor = 0xB7B7B7;

  explicit CDlgPanelFile(QWidget* parent = nullptr);
  ~CDlgPanelFile() override;

  CDlgFileType* Criteria() const { return criteria_; }
  CDlgFileList* FileList() const;
  CDlgFileChannel* Channels() const { return channels_; }
  CWndCalendar* Calendar() const { return calendar_; }
  CDlgPreview* Preview() const { return preview_; }
  // The top bar's file-page and video-page tabs, which the frame joins.
  void SetTabButtons(QWidget* fileTab, QWidget* videoTab);

  // What the main window asks of the file page.
  void SetFileListGroups(const CGroupList& groups);
  // The groups that pass the criteria, for the thumbnails (the main window
  // hands them to the video page at the same time).
  void SetPreviewGroups(const CGroupList& groups, const char* pluginName);
  // marked: the file list's groups with that one marked played.
  void UpdatePlayedMark(const CGroupList& marked, size_t index);
  void EnableCriteria(bool on);
  SearchCriteria GetCriteria() const;
  std::string GetCriteriaFolder() const;
  SYSTEMTIME GetSelectedDay() const;
  void ShowSearchResults(const SearchResults& results);
  void ShowEventTypes(const SearchResults& results);
  // On the loading worker: the thumbnails of the preview's groups, then the
  // channel bars of groups and UM_FILES_LOADED to the page (both skipped
  // once stopped).
  void LoadGroups(const CGroupList& groups, const std::function<bool()>& stopped);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void OnPageCommand(uintptr_t command, intptr_t button);
  void OnIoNamesChanged();
  // Any thread: the channel bars of groups.
  void LoadBars(const CGroupList& groups);
  void Layout();
  QRect TabRect(QWidget* tab) const;

  CDlgPreview* preview_;
  CDlgFileType* criteria_;
  CWndCalendar* calendar_;
  CDlgFileSearch* file_search_;  // kept, never shown
  CDlgFileChannel* channels_;
  QPointer<QWidget> file_tab_;
  QPointer<QWidget> video_tab_;
  // The groups the bars show, for a reload after the type names changed.
  CGroupList loaded_;
  CPostGuard guard_;
};

// The main window's device-change handler: the line for the event type
// (empty for other types).
std::string DeviceChangeEventText(uint32_t type);
// Writes that line to the debug output; 0 for null data, else 1.
int DescribeDeviceChangeEvent(uint32_t type, const void* data);
