// The main window's pages as the program shows them: the file page with its
// criteria, file list, channel bars and thumbnails; the video page with its
// player, charts, map host and picker; the log page. The page host also gives
// the file page its hooks to the record-type box and the batch box, which
// live in libraries the browser does not link.
#pragma once

#include <memory>
#include <string>

#include "app/browser/page_host.h"

class CDlgPanelFile;
class CDlgPanelVideo;
class CQuillonDlg;
class CVideoPageOwner;

class CMainPages : public CPageHost {
 public:
  CMainPages();
  ~CMainPages() override;

  void CreatePages(QWidget* main) override;
  QWidget* Page(int n) const override { return n >= 0 && n < 3 ? pages_[n] : nullptr; }
  CDlgPanelFile* FilePanel() const { return file_; }
  CDlgPanelVideo* VideoPanel() const { return video_; }

  void StopPlayback() override;
  void PlayGroup(const FileGroupRecord& group) override;
  void PlayFile(const std::string& path) override;
  void SetGroups(const CGroupList& groups, const char* pluginName) override;
  bool IsConverting() const override;
  void SetFullScreen(bool on) override;
  void SetLayoutMode(int mode) override;
  HWND MapHost() const override;
  CTelemetryView& Telemetry() override;

  void SetFileListGroups(const CGroupList& groups) override;
  void EnableCriteria(bool on) override;
  SearchCriteria GetCriteria() const override;
  std::string GetCriteriaFolder() const override;
  SYSTEMTIME GetSelectedDay() const override;
  void ShowSearchResults(const SearchResults& results) override;
  void ShowEventTypes(const SearchResults& results) override;
  // Thumbnails first, then the channel bars (the picker was filled by
  // SetGroups).
  void LoadGroups(const CGroupList& groups, const std::function<bool()>& stopped) override;

 private:
  void SetFilePageHooks(CQuillonDlg* main);

  std::unique_ptr<CVideoPageOwner> owner_;
  QWidget* pages_[3] = {};
  CDlgPanelFile* file_ = nullptr;
  CDlgPanelVideo* video_ = nullptr;
  // The plug-in of the groups last handed over, for the batch box.
  std::string plugin_;
};
