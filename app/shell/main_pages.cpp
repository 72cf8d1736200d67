#include "app/shell/main_pages.h"

#include <QPalette>

#include "app/browser/dlg_file_channel.h"
#include "app/browser/dlg_file_list.h"
#include "app/browser/dlg_file_type.h"
#include "app/browser/dlg_panel_file.h"
#include "app/browser/dlg_panel_log.h"
#include "app/browser/dlg_preview.h"
#include "app/browser/wnd_calendar.h"
#include "app/export/dlg_multi_convert.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/g_map.h"
#include "app/playback/wnd_channel_record.h"
#include "app/shell/dlg_login.h"
#include "app/shell/dlg_record_config.h"
#include "app/shell/dlg_top.h"
#include "app/shell/quillon_dlg.h"
#include "app/ui/cx_button.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/qt_convert.h"
#include "app/ui/wnd_frame.h"
#include "app/video/dlg_panel_video.h"
#include "app/video/dlg_video.h"
#include "app/video/video_page_owner.h"

namespace {

constexpr COLORREF kPageColor = 0x3C3C3C;

// The main window as the video page sees it.
class CMainWindowOwner : public CVideoPageOwner {
 public:
  explicit CMainWindowOwner(CQuillonDlg* main) : main_(main) {}

  void ShowFirstGpsPoint(CKamuer& player) override { main_->ShowFirstGpsPoint(player); }
  void OnPlaybackFileOpened(const FileInfo& info, const std::string& firstPath) override {
    main_->OnPlaybackFileOpened(info, firstPath);
  }
  void OnPlaybackClosed() override { main_->OnPlaybackClosed(); }
  void DeleteMapTrack() override { main_->Map().DeleteTrack(); }
  void MapMoved() override { main_->Map().MoveWindow(); }
  InfoFrameCallback InfoFrameHandler() const override { return &CQuillonDlg::InfoFrameCallback; }
  void* InfoFrameUser() override { return main_; }
  QObject* PickerTarget() override { return main_; }
  void ToggleFullScreen() override { main_->ToggleFullScreen(); }
  bool IsFullScreen() const override { return main_->IsFullScreen(); }
  void OnEscape() override { main_->OnEscape(); }
  void OpenSettings() override { main_->OpenSettings(); }
  const CCxImg& BackgroundImage() const override { return main_->GetBackgroundImage(); }
  CSearchResultModel::Snapshot AllGroups() const override { return main_->Model().Results(); }

 private:
  CQuillonDlg* main_;
};

}  // namespace

CMainPages::CMainPages() = default;
CMainPages::~CMainPages() = default;

void CMainPages::CreatePages(QWidget* main) {
  auto* quillon = static_cast<CQuillonDlg*>(main);
  owner_ = std::make_unique<CMainWindowOwner>(quillon);
  file_ = new CDlgPanelFile(main);
  // The page's frame opens under the file tab and meets the video tab.
  file_->SetTabButtons(quillon->Top()->Button(1113), quillon->Top()->Button(1114));
  SetFilePageHooks(quillon);
  video_ = new CDlgPanelVideo(main, owner_.get());
  // The picker shows the list the page plays from, with the pictures the
  // search's results get as they come.
  video_->SetGroupList(&video_->Video()->GetGroups());
  video_->SetResultModel(&quillon->Model());
  video_->SetPlayedMarkHook([file = file_, quillon](size_t index) {
    file->UpdatePlayedMark(CGroupList(quillon->Model().Results()), index);
  });
  // A double click on the channel bars plays that moment on the video page.
  file_->Channels()->Chart()->SetPlayTarget(video_->Video());
  pages_[0] = file_;
  pages_[1] = video_;
  auto* log = new CDlgPanelLog(main);
  log->gainAdminRights = [log] { return GainAdminRights(log); };
  pages_[2] = log;
  for (QWidget* page : pages_) {
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, ToQColor(kPageColor));
    page->setPalette(palette);
    page->hide();
  }
}

void CMainPages::SetFilePageHooks(CQuillonDlg* main) {
  // Clicks on a day wait while the loading box shows.
  const auto loading = [main] { return main->IsLoadingVisible(); };
  file_->Calendar()->isLoadingVisible = loading;
  file_->Criteria()->Calendar()->isLoadingVisible = loading;
  file_->Criteria()->recordConfigBox = [](QWidget* owner) {
    CDlgRecordConfig box(owner);
    return RunModal(box) == IDOK;
  };
  // The pictures belong to the search's results, which the main window keeps.
  file_->Preview()->SetResultModel(&main->Model());
  file_->Preview()->thumbnailMade = [main](const FileGroupRecord& group, const std::string& path) {
    main->OnThumbnail(group, path);
  };
  // The list's keys are its group indexes, so the box shows which groups
  // the user chose whatever the list's order.
  file_->FileList()->batchConvert = [this, main](const auto& groups) {
    CDlgMultiConvert box(main);
    box.SetPluginName(plugin_.c_str());
    for (const auto& [index, record] : groups) box.AddGroup(index, record);
    RunModal(box);
  };
}

void CMainPages::StopPlayback() { video_->Video()->StopPlayback(); }

void CMainPages::PlayGroup(const FileGroupRecord& group) {
  // The page plays from its own list, which may hold only the groups that
  // passed the criteria: a group filtered out of it does not play.
  const size_t found = video_->Video()->GetGroups().Find(group);
  if (found != CGroupList::kNotFound) video_->Video()->PlayGroup(static_cast<int>(found));
}

void CMainPages::PlayFile(const std::string& path) { video_->Video()->PlayFile(path); }

void CMainPages::SetGroups(const CGroupList& groups, const char* pluginName) {
  plugin_ = pluginName;
  file_->SetPreviewGroups(groups, pluginName);
  video_->Video()->SetPluginName(pluginName);
  video_->Video()->SetGroups(groups);
  video_->ClearPicker();
  video_->FillPicker();
}

bool CMainPages::IsConverting() const { return video_ && video_->Video()->IsConverting(); }

void CMainPages::SetFullScreen(bool on) { video_->SetFullScreen(on); }

void CMainPages::SetLayoutMode(int mode) { video_->Video()->SetLayoutMode(mode); }

HWND CMainPages::MapHost() const { return video_->MapHost()->GetInnerWindow(); }

CTelemetryView& CMainPages::Telemetry() { return *video_; }

// --- File page ----------------------------------------------------------------

void CMainPages::SetFileListGroups(const CGroupList& groups) { file_->SetFileListGroups(groups); }

void CMainPages::EnableCriteria(bool on) { file_->EnableCriteria(on); }

SearchCriteria CMainPages::GetCriteria() const { return file_->GetCriteria(); }

std::string CMainPages::GetCriteriaFolder() const { return file_->GetCriteriaFolder(); }

SYSTEMTIME CMainPages::GetSelectedDay() const { return file_->GetSelectedDay(); }

void CMainPages::ShowSearchResults(const SearchResults& results) {
  file_->ShowSearchResults(results);
  video_->Charts()->SetSearchResults(results.events, results.ioNames);
}

void CMainPages::ShowEventTypes(const SearchResults& results) { file_->ShowEventTypes(results); }

void CMainPages::LoadGroups(const CGroupList& groups, const std::function<bool()>& stopped) {
  file_->LoadGroups(groups, stopped);
}
