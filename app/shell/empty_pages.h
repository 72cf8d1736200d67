// The pages the main window hosts until the file, video and log pages are
// built: plain grey pages that keep what the main window hands them.
#pragma once

#include "app/shell/page_host.h"

class CEmptyPages : public CPageHost {
 public:
  void CreatePages(QWidget* main) override;
  QWidget* Page(int n) const override { return n >= 0 && n < 3 ? pages_[n] : nullptr; }

  void StopPlayback() override { ++stops; }
  void PlayGroup(const FileGroupRecord& group) override { played.push_back(group); }
  void PlayFile(const std::string& path) override { playedFiles.push_back(path); }
  void SetGroups(const std::vector<FileGroupRecord>& groups, const char*) override {
    videoGroups = groups;
  }
  bool IsConverting() const override { return converting; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  void SetFileListGroups(const std::vector<FileGroupRecord>& groups) override {
    fileListGroups = groups;
  }
  void EnableCriteria(bool on) override { criteriaEnabled = on; }
  SearchCriteria GetCriteria() const override { return criteria; }
  std::string GetCriteriaFolder() const override { return criteriaFolder; }
  SYSTEMTIME GetSelectedDay() const override { return selectedDay; }
  void ShowSearchResults(const SearchResults& results) override { shownDays = results.days; }
  void ShowEventTypes(const SearchResults& results) override {
    eventTypes = results.eventInputNames.size();
  }
  void LoadGroups(const std::vector<FileGroupRecord>& groups,
                  const std::function<bool()>&) override {
    loadedGroups = groups.size();
  }

  // What the main window handed over, and what the pages would answer.
  int stops = 0;
  std::vector<FileGroupRecord> played;
  std::vector<std::string> playedFiles;
  std::vector<FileGroupRecord> videoGroups;
  std::vector<FileGroupRecord> fileListGroups;
  std::vector<DayRecord> shownDays;
  size_t eventTypes = 0;
  size_t loadedGroups = 0;  // written by the loading worker, read after it ends
  bool converting = false;
  bool fullScreen = false;
  bool criteriaEnabled = true;
  SearchCriteria criteria;
  std::string criteriaFolder;
  SYSTEMTIME selectedDay{};

 private:
  QWidget* pages_[3] = {};
};
