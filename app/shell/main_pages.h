// The main window's pages as the program shows them: the video page with
// its player, charts, map host and picker; the log page; the file page as a
// plain page until it is built.
#pragma once

#include <memory>

#include "app/shell/page_host.h"

class CDlgPanelVideo;
class CVideoPageOwner;

class CMainPages : public CPageHost {
 public:
  CMainPages();
  ~CMainPages() override;

  void CreatePages(QWidget* main) override;
  QWidget* Page(int n) const override { return n >= 0 && n < 3 ? pages_[n] : nullptr; }
  CDlgPanelVideo* VideoPanel() const { return video_; }

  void StopPlayback() override;
  void PlayGroup(const FileGroupRecord& group) override;
  void PlayFile(const std::string& path) override;
  void SetGroups(const std::vector<FileGroupRecord>& groups, const char* pluginName) override;
  bool IsConverting() const override { return false; }
  void SetFullScreen(bool on) override;
  void SetLayoutForCount(int cells) override;
  HWND MapHost() const override;
  CTelemetryView& Telemetry() override;

  // The file page is a plain page for now: it keeps nothing.
  void SetFileListGroups(const std::vector<FileGroupRecord>&) override {}
  void EnableCriteria(bool) override {}
  SearchCriteria GetCriteria() const override { return {}; }
  std::string GetCriteriaFolder() const override { return {}; }
  SYSTEMTIME GetSelectedDay() const override;
  void ShowSearchResults(const SearchResults&) override {}
  void ShowEventTypes(const SearchResults&) override {}
  void LoadGroups(const std::vector<FileGroupRecord>&, const std::function<bool()>&) override {}

 private:
  std::unique_ptr<CVideoPageOwner> owner_;
  QWidget* pages_[3] = {};
  CDlgPanelVideo* video_ = nullptr;
  // The picker and the page play from this list.
  std::vector<FileGroupRecord> groups_;
};
