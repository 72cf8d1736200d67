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

#include "app/shell/page_host.h"
#include "app/ui/post_target.h"

class CDlgFileChannel;
class CDlgFileType;
class CDlgFileList;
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
  QWidget* Preview() const { return preview_; }

  // The thumbnail panel takes the place below the channel bars; the page
  // owns it from here on (the place holder it had goes).
  void SetPreviewPanel(QWidget* preview);
  // Makes the thumbnails of the groups on the loading worker; it polls
  // stopped and posts, never waits. Set together with the thumbnail panel.
  std::function<void(const std::vector<FileGroupRecord>& groups,
                     const std::function<bool()>& stopped)>
      makeThumbnails;
  // The top bar's file-page and video-page tabs, which the frame joins.
  void SetTabButtons(QWidget* fileTab, QWidget* videoTab);

  // What the main window asks of the file page.
  void SetFileListGroups(const std::vector<FileGroupRecord>& groups);
  void UpdatePlayedMark(size_t index);
  void EnableCriteria(bool on);
  SearchCriteria GetCriteria() const;
  std::string GetCriteriaFolder() const;
  SYSTEMTIME GetSelectedDay() const;
  void ShowSearchResults(const SearchResults& results);
  void ShowEventTypes(const SearchResults& results);
  // On the loading worker: thumbnails, then the channel bars, then
  // UM_FILES_LOADED to the page (both skipped once stopped).
  void LoadGroups(const std::vector<FileGroupRecord>& groups, const std::function<bool()>& stopped);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void OnPageCommand(uintptr_t command, intptr_t button);
  void OnIoNamesChanged();
  void Layout();
  QRect TabRect(QWidget* tab) const;

  QWidget* preview_;
  CDlgFileType* criteria_;
  CWndCalendar* calendar_;
  CDlgFileChannel* channels_;
  QPointer<QWidget> file_tab_;
  QPointer<QWidget> video_tab_;
  // The groups the bars show, for a reload after the type names changed.
  std::shared_ptr<const std::vector<FileGroupRecord>> loaded_;
  CPostGuard guard_;
};

// The main window's device-change handler: the line for the event type
// (empty for other types).
std::string DeviceChangeEventText(uint32_t type);
// Writes that line to the debug output; 0 for null data, else 1.
int DescribeDeviceChangeEvent(uint32_t type, const void* data);
