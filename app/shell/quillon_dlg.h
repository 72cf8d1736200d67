// The program's one top-level window: frameless, over the work area, with
// the title bar across the top and one of the three pages below it. It runs
// the recording search and the loading pass on workers, keeps the last
// search's results and routes the pages' messages.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/page_host.h"
#include "app/core/search_result_model.h"
#include "app/playback/g_map.h"
#include "app/shell/search_worker.h"
#include "app/ui/cx_img.h"
#include "app/ui/post_target.h"
#include "app/ui/window_worker.h"

class CDlgBottom;
class CDlgLoading;
class CDlgTop;
class CKamuer;

class CQuillonDlg : public QDialog {
 public:
  static constexpr int kIoNames = 12;

  explicit CQuillonDlg(std::unique_ptr<CPageHost> pages, QWidget* parent = nullptr);
  ~CQuillonDlg() override;

  // The folder road; 1 when the search started.
  int OpenFolder(const std::string& path, bool daySearch);
  // The file road: the file plays when its period has been searched.
  void OpenRecordingFile(const std::string& path);
  void StopWorkers();
  void StopLoading();
  // file list is given all groups; the video page all groups, or those that
  // pass the criteria panel's filter.
  void ApplySearchResults(bool all);
  void OnCommand(int id);
  // The settings box; a change that needs a restart closes the window.
  void OpenSettings();

  void ShowPage(int n);
  int CurrentPage() const { return page_; }
  void ToggleFullScreen();
  bool IsFullScreen() const { return full_screen_; }
  void OnEscape();
  bool IsLoadingVisible() const;
  const CCxImg& GetBackgroundImage() const { return background_; }
  const SearchResults& Results() const { return *model_.Results(); }
  // The folder of the medium that is open (its recordings listed); empty
  // when none is.
  std::string OpenMediumFolder() const {
    return Results().groups.empty() ? std::string() : search_path_;
  }
  // The pages read the search's results here.
  const CSearchResultModel& Model() const { return model_; }
  // A page made the group's picture (GUI thread).
  void OnThumbnail(const FileGroupRecord& group, const std::string& path);
  // The video page's list: every group of the search or those that passed
  // the criteria.
  const CGroupList& VideoGroups() const { return video_list_; }
  const std::string& PendingFile() const { return pending_file_; }
  QString IoName(int i) const { return io_names_[i]; }

  CDlgTop* Top() const { return top_; }
  CDlgLoading* Loading() const { return loading_; }
  CPageHost* Pages() const { return pages_.get(); }
  PostHandle Handle() const { return guard_.Handle(); }

  // Telemetry and map bridge (quillon_telemetry.cpp). The info-frame
  // callback runs on engine threads with this window as user: it only posts
  // copies of the records.
  static int InfoFrameCallback(int channel, const InfoBlockHeader* block, int length,
                               unsigned tsLow, unsigned tsHigh, void* user);
  // The map's toolbar chose a map type (GUI thread).
  static void MapTypeChangedCallback(void* user, const char16_t* mapType, uintptr_t, uintptr_t,
                                     uintptr_t);
  // After the video page opened a group: the map is centred on its first fix.
  void ShowFirstGpsPoint(CKamuer& player);
  void OnPlaybackFileOpened(const FileInfo& info, const std::string& firstPath);
  void OnPlaybackClosed();
  CGMap& Map() { return map_; }

  // Close button, Esc outside full screen and window close: asks first.
  void reject() override;
  void done(int result) override;

 protected:
  bool event(QEvent* e) override;
  void OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  void CreatePages();
  void LayoutPages();
  void FillEmptyIoNames();
  void OpenDroppedPath(const std::string& path);
  int StartFileSearch(const std::string& path);
  void TakeResults(uintptr_t generation, std::shared_ptr<const SearchResults> results);
  void OnSwitchPage(uintptr_t tab);
  void OnLoadingDone(uintptr_t generation);
  void PlayFromVideoList(intptr_t index);
  void PlayListedGroup(intptr_t index);
  void OpenFileDialog();
  // The find-file box, for today, with the input names and check marks.
  void RunFindFileBox();
  bool Confirm(int textId);
  void CleanUp();

  void StartMap();
  void PostInfoRecords(const uint8_t* block, size_t length, uint64_t timeStamp);
  void OnGpsRecord(const GpsRecord& gps, uint64_t timeStamp, bool blockHasStatus);
  void OnStatusRecord(const StatusRecord& status, uint64_t timeStamp);
  void ShowSpeed(int hundredths, int32_t unit, uint64_t timeStamp);
  void OnSensorRecord(const SensorRecord& sensor, uint64_t timeStamp);
  void UpdateVehiclePosition(const GpsRecord& gps);
  void UpdateMapAndVideo(const GpsRecord& gps, const std::string& longitude,
                         const std::string& latitude);

  std::unique_ptr<CPageHost> pages_;
  QString io_names_[kIoNames];
  int io_checks_[kIoNames] = {};
  CDlgTop* top_ = nullptr;
  CDlgBottom* bottom_ = nullptr;
  CDlgLoading* loading_ = nullptr;
  CCxImg background_;
  bool full_screen_ = false;
  int page_ = 0;
  std::string search_path_;
  bool day_search_ = true;
  CSearchResultModel model_;
  CGroupList video_list_;
  std::string pending_file_;
  bool cleaned_up_ = false;
  // Telemetry: the tick of the last GPS sample shown, the last status sample,
  // the last speed for the map's speed text, and whether the playing group
  // has given a status sample (until then its GPS samples carry the speed).
  uint32_t last_gps_tick_ = 0;
  int16_t last_speed_ = 0;
  int32_t last_speed_unit_ = 0;
  StatusRecord last_status_{};
  bool status_seen_ = false;
  CGMap map_;
  int map_timer_ = 0;
  CPostGuard guard_{this};
  CSearchWorker search_;
  CWindowWorker loading_worker_;
};
