/*
 * Turns the messages of the pages and workers into searches, page switches and playback. Opening a
 * folder or file stops the running work and starts search_. Its results reach model_ through
 * TakeResults, and UM_SEARCH_DONE leads to ApplySearchResults, which builds video_list_ and starts
 * the loading pass. UM_LOADING_DONE ends the chain in OnLoadingDone: a waiting file plays, and the
 * criteria and the loading box return to rest. Each start gives a generation number, and what
 * arrives with an outdated one is dropped. Closing goes through reject and done to CleanUp, which
 * stops the workers before the map is freed.
 */
#include "app/shell/quillon_dlg.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QScreen>

#include "app/browser/dlg_search_file.h"
#include "app/browser/file_page_messages.h"
#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/shell/dlg_bottom.h"
#include "app/shell/dlg_settings.h"
#include "app/shell/dlg_top.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/dlg_loading.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/popup_draw.h"
#include "app/ui/shell_messages.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_helpers.h"
#include "app/ui/window_message.h"
#include "engine/kamu.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"

namespace {

// All three channels are equal, so the byte order of COLORREF makes no difference here.
constexpr COLORREF kFrameColor = 0x7F7F7F;
constexpr int kTextConverting = 11083;
constexpr int kTextExit = 11113;
constexpr int kTextCannotOpen = 10501;
// The texts for inputs 8 to 11; the first eight names are numbered instead.
const int kExtraIoTexts[] = {10024, 10025, 10026, 10038};
constexpr char kRecordFilter[] =
    "record file(*.avi) (*.avi);;record file(*.264) (*.264);;record file(*.h264) "
    "(*.h264);;record file(*.grec) (*.grec)";

// Keeps the slash: "/rec/a.avi" gives "/rec/". Without a slash, npos + 1 wraps to 0 and the result
// is empty.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

bool IsFolder(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }

}  // namespace

// Members are initialised in the order of their declaration, so guard_ must stay declared before
// search_, which takes a handle from it here.
CQuillonDlg::CQuillonDlg(std::unique_ptr<CPageHost> pages, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint),
      pages_(std::move(pages)),
      last_gps_tick_(platform::GetTickCount()),
      search_(guard_.Handle(),
              [this](uintptr_t generation, std::shared_ptr<const SearchResults> results) {
                TakeResults(generation, std::move(results));
              }) {
  CSetting* setting = CSetting::GetInstance();
  for (int i = 0; i < 8; ++i) io_names_[i] = QString("I/O_%1").arg(i + 1);
  for (int i = 0; i < 4; ++i) io_names_[8 + i] = UiText(kExtraIoTexts[i]);
  // Settings number the inputs from 1, the arrays from 0; CleanUp writes the marks back with the
  // same shift.
  for (int i = 0; i < kIoNames; ++i) io_checks_[i] = setting->GetIoCheck(i + 1);
  search_path_ = setting->GetLastFolder();
  background_.Load(QString::fromStdString(platform::ProgramFolder()) + "Theme/video_bk.jpg");

  // The pages must exist before StartMap, which asks them for the map's host window.
  CreatePages();
  StartMap();
  setAcceptDrops(true);
  FillEmptyIoNames();
  ShowPage(0);
  top_->SelectTab(0);
  const QScreen* screen = QApplication::primaryScreen();
  setGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800));
  setWindowTitle("player");
  // A file on the command line wins over a folder. This comes last because both roads use the
  // pages and the loading box; a refused file shows its message box from within the constructor.
  if (!setting->GetCommandLineFile().empty()) {
    OpenRecordingFile(setting->GetCommandLineFile());
  } else if (!setting->GetCommandLineFolder().empty()) {
    OpenFolder(setting->GetCommandLineFolder(), true);
  }
}

// Covers a window destroyed without done(); after done() the call does nothing.
CQuillonDlg::~CQuillonDlg() { CleanUp(); }

void CQuillonDlg::CreatePages() {
  // The top bar first: the file page's frame follows its tabs.
  top_ = new CDlgTop(this);
  top_->openSettings = [this] { OpenSettings(); };
  pages_->CreatePages(this);
  pages_->Page(1)->show();
  // Siblings made later lie on top, so the title bar, made first, has to be raised above the
  // pages.
  top_->raise();
  bottom_ = new CDlgBottom(this);
  bottom_->hide();
  loading_ = new CDlgLoading(this);
}

// Touches just the names taken from the language texts, as the first eight are never empty. An
// empty text at index 9 becomes "IO_9".
void CQuillonDlg::FillEmptyIoNames() {
  for (int i = 0; i < kIoNames; ++i)
    if (io_names_[i].isEmpty()) io_names_[i] = QString("IO_%1").arg(i);
}

// Leaves the title bar's tab alone: a caller that changes the page for the user selects the tab as
// well. Numbers outside 0 to 2 are ignored.
void CQuillonDlg::ShowPage(int n) {
  if (n < 0 || n > 2) return;
  page_ = n;
  for (int i = 0; i < 3; ++i) pages_->Page(i)->setVisible(i == n);
  // A page laid out while hidden places the map's host only when shown.
  map_.MoveWindow();
}

void CQuillonDlg::LayoutPages() {
  if (!top_) return;
  // One pixel stays free on each side for the frame: a window of 1280 by 800 gives 1, 1, 1279, 799
  // and a width of 1278.
  const RECT r{1, 1, width() - 1, height() - 1};
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int w = r.right - r.left;
  if (full_screen_) {
    top_->hide();
    pages_->SetFullScreen(true);
    // The other two pages need no place here, since ToggleFullScreen has already hidden them
    // through ShowPage(1).
    pages_->Page(1)->setGeometry(r.left, r.top, w, r.bottom - r.top);
  } else {
    top_->show();
    pages_->SetFullScreen(false);
    top_->setGeometry(r.left, r.top, w, CDlgTop::kHeight);
    for (int i = 0; i < 3; ++i)
      pages_->Page(i)->setGeometry(r.left, CDlgTop::kHeight, w, r.bottom - CDlgTop::kHeight);
    map_.MoveWindow();
  }
  // The region is given the size as numbers, so it has to be set anew after each change of size.
  ApplyRoundedRegion(6, 6, this, 0, 0, width() + 1, height() + 1);
}

// The video page is shown before the layout, which in full screen places that page alone. Leaving
// full screen stays on it.
void CQuillonDlg::ToggleFullScreen() {
  full_screen_ = !full_screen_;
  if (full_screen_) ShowPage(1);
  LayoutPages();
}

// In full screen the first Esc just leaves that mode; the next one asks to close.
void CQuillonDlg::OnEscape() {
  if (full_screen_) {
    full_screen_ = false;
    LayoutPages();
    return;
  }
  reject();
}

bool CQuillonDlg::IsLoadingVisible() const { return loading_->isVisible(); }

bool CQuillonDlg::Confirm(int textId) { return AfxMessageBox(textId, MB_OKCANCEL) == IDOK; }

void CQuillonDlg::reject() {
  CSetting* setting = CSetting::GetInstance();
  // A requested restart skips the exit question, as does a minimised window, but a running
  // conversion is still asked about. Without a restart, a visible window that is converting asks
  // twice, and either refusal keeps it open.
  const bool asked_to_restart = setting->GetRestartFlag() != 0;
  const bool keep = (pages_->IsConverting() && !Confirm(kTextConverting)) ||
                    (!asked_to_restart && !isMinimized() && !Confirm(kTextExit));
  if (keep) {
    // The user stays: a restart asked for with this close is off as well.
    setting->SetRestartFlag(0);
    // Returning without done() leaves the dialog visible, which makes QDialog ignore a close event
    // that led here.
    return;
  }
  done(IDCANCEL);
}

void CQuillonDlg::done(int result) {
  // Must come before the base call, which hides the window and ends the modal loop.
  CleanUp();
  QDialog::done(result);
}

void CQuillonDlg::CleanUp() {
  // done() and the destructor both come here; the second call must not free the map or save the
  // marks again.
  if (cleaned_up_) return;
  cleaned_up_ = true;
  // First, because the loading pass uses pages_ from its own thread.
  StopWorkers();
  pages_->StopPlayback();
  // Zero means no timer: the map did not start, or timerEvent has already ended the polling.
  if (map_timer_) killTimer(map_timer_);
  map_timer_ = 0;
  map_.FreeMap();
  CSetting* setting = CSetting::GetInstance();
  for (int i = 0; i < kIoNames; ++i) setting->SetIoCheck(i + 1, io_checks_[i]);
  loading_->HideLoading();
  DeleteTempBitmaps();
}

// --- Searching ----------------------------------------------------------------

void CQuillonDlg::StopWorkers() {
  search_.Stop();
  StopLoading();
  pages_->StopPlayback();
  // Empties the shown list only; model_ and video_list_ keep the last results until new ones
  // replace them.
  pages_->SetFileListGroups(CGroupList());
}

void CQuillonDlg::StopLoading() { loading_worker_.Stop(); }

int CQuillonDlg::OpenFolder(const std::string& path, bool daySearch) {
  // Runs ahead of the checks, so even an empty or missing path ends the current search and
  // playback.
  StopWorkers();
  if (path.empty()) return 0;
  if (!IsFolder(path)) {
    pages_->EnableCriteria(true);
    return 0;
  }
  // A file waiting from an earlier file search is not this search's.
  pending_file_.clear();
  // Stays off until OnLoadingDone, or until ApplySearchResults finds nothing to list.
  pages_->EnableCriteria(false);
  loading_->ShowLoading();
  pages_->StopPlayback();
  search_path_ = path;
  day_search_ = daySearch;
  return search_.StartFolder(path, daySearch) ? 1 : 0;
}

void CQuillonDlg::OpenRecordingFile(const std::string& path) {
  if (path.empty()) return;
  char plugin[48] = {};
  // Checked before anything is stopped: a file the engine refuses leaves the current search and
  // playback as they were.
  if (_KAMU_CheckFileName(path.c_str(), plugin) != 0) {
    AfxMessageBox(kTextCannotOpen);
    return;
  }
  pages_->StopPlayback();
  model_.Replace(nullptr);
  CSetting::GetInstance()->SetLastFolder(FolderOf(path));
  StartFileSearch(path);
  // Setting this after the start is in time: OnLoadingDone reads it on this same thread, from a
  // message handled later.
  pending_file_ = path;
}

// Follows the steps of OpenFolder, but keeps the file's folder as the search path and leaves
// pending_file_ to its caller.
int CQuillonDlg::StartFileSearch(const std::string& path) {
  StopWorkers();
  if (path.empty()) return 0;
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    pages_->EnableCriteria(true);
    return 0;
  }
  pages_->EnableCriteria(false);
  loading_->ShowLoading();
  pages_->StopPlayback();
  search_path_ = FolderOf(path);
  day_search_ = true;
  return search_.StartFile(path) ? 1 : 0;
}

void CQuillonDlg::TakeResults(uintptr_t generation, std::shared_ptr<const SearchResults> results) {
  if (!search_.IsCurrent(generation)) return;
  model_.Replace(std::move(results));
  // Read through the model, since results has been moved from by now.
  if (!Results().accepted) loading_->HideLoading();
  pages_->SetFileListGroups(CGroupList(model_.Results()));
}

void CQuillonDlg::ApplySearchResults(bool all) {
  loading_->ShowLoading();
  // The earlier pass has to end before the list changes, or two passes would feed the pages.
  StopLoading();
  const CSearchResultModel::Snapshot results = model_.Results();
  if (all) {
    video_list_ = CGroupList(results);
  } else {
    const SearchCriteria criteria = pages_->GetCriteria();
    // Null limits mean that no time range is applied; the codes are passed either way.
    video_list_ = CGroupList(
        results, FilterFileGroups(results->groups, results->events,
                                  criteria.hasRange ? &criteria.start : nullptr,
                                  criteria.hasRange ? &criteria.end : nullptr, criteria.codes));
  }
  pages_->SetGroups(video_list_, results->pluginName);
  // No pass starts for an empty list, so no UM_LOADING_DONE would come to undo the waiting state.
  if (video_list_.empty()) {
    pages_->EnableCriteria(true);
    loading_->HideLoading();
    return;
  }
  // Always the full list, even with a filter on, because PlayListedGroup reads its row numbers as
  // indexes into all groups.
  pages_->SetFileListGroups(CGroupList(results));
  // The pass holds the list's snapshot, which nobody changes; the page host
  // posts what it makes.
  loading_worker_.Start([this, groups = video_list_, handle = guard_.Handle()](
                            uintptr_t generation, const std::function<bool()>& stopped) {
    // Runs on the worker's thread; stopped lets the page host end the pass early.
    pages_->LoadGroups(groups, stopped);
    // Posted after a stopped pass too; the generation check in OnLoadingDone sorts that out.
    handle.Post(UM_LOADING_DONE, generation, 0);
  });
}

void CQuillonDlg::OnLoadingDone(uintptr_t generation) {
  if (!loading_worker_.IsCurrent(generation)) return;
  if (!pending_file_.empty()) {
    pages_->PlayFile(pending_file_);
    // Cleared so that a later pass, such as one after new criteria, does not start the file again.
    pending_file_.clear();
    top_->SelectTab(1);
    PostWindowMessage(this, UM_SWITCH_PAGE, kTabVideoPage, 0);
  }
  pages_->EnableCriteria(true);
  loading_->HideLoading();
}

// --- Messages and commands -------------------------------------------------------

bool CQuillonDlg::event(QEvent* e) {
  if (e->type() == CWindowMessageEvent::EventType()) {
    const auto* m = static_cast<CWindowMessageEvent*>(e);
    OnWindowMessage(m->msg(), m->wParam(), m->lParam());
    return true;
  }
  return QDialog::event(e);
}

void CQuillonDlg::PlayFromVideoList(intptr_t index) {
  // The page may open a password prompt: the list's snapshot stays while it
  // runs, whatever a search ending meanwhile does to video_list_.
  const CGroupList list = video_list_;
  // A posted index may be older than the list, so one outside it is ignored.
  if (index >= 0 && static_cast<size_t>(index) < list.size()) pages_->PlayGroup(list[index]);
}

void CQuillonDlg::OnThumbnail(const FileGroupRecord& group, const std::string& path) {
  // Looked up by group, as its place in a filtered video list differs from its place in the model.
  model_.SetThumbnail(model_.Find(group), path);
}

// The file list shows every group of the search, so its index is one into
// all groups. A group the criteria left out of the video page's list still
// plays: the list goes back to every group, as the user asked for one of
// them.
void CQuillonDlg::PlayListedGroup(intptr_t index) {
  // The local snapshot keeps the group reference valid while ApplySearchResults and PlayGroup run.
  const CSearchResultModel::Snapshot results = model_.Results();
  if (index < 0 || static_cast<size_t>(index) >= results->groups.size()) return;
  const FileGroupRecord& group = results->groups[index];
  // If the filter left groups 0 and 3 of five, a double click on row 2 finds no match and brings
  // all five back before playing.
  if (video_list_.Find(group) == CGroupList::kNotFound) ApplySearchResults(true);
  pages_->PlayGroup(group);
}

void CQuillonDlg::OnSwitchPage(uintptr_t tab) {
  // Unknown tabs give -1 and change nothing.
  const int page = tab == kTabFilePage ? 0 : tab == kTabVideoPage ? 1 : tab == kTabLogPage ? 2 : -1;
  if (page < 0) return;
  ShowPage(page);
  top_->SelectTab(page);
  update();
  if (page == 2) WriteOperateLog(kOpShowLogPage);
}

void CQuillonDlg::OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case UM_SWITCH_PAGE:
      return OnSwitchPage(wParam);
    case UM_FILE_LIST_NOTIFY:
      if (wParam == kFileListDoubleClick) PlayListedGroup(lParam);
      return;
    case UM_PREVIEW_OPEN:
      return PlayFromVideoList(lParam);
    case UM_PICKER_SELECT:
      // The picker sends its index in wParam, the preview in lParam.
      return PlayFromVideoList(static_cast<intptr_t>(wParam));
    case UM_CALENDAR_DAY: {
      if (wParam != kCalendarDayClick) return;
      const SYSTEMTIME day = pages_->GetSelectedDay();
      // A day without a folder gives an empty string, and the click has no effect.
      const std::string folder = FindDayFolder(Results().days, day.wYear, day.wMonth, day.wDay);
      if (!folder.empty()) OpenFolder(folder, false);
      return;
    }
    case UM_FILE_PANEL_COMMAND:
      if (wParam == kPanelOpenTypedFolder) {
        const std::string folder = pages_->GetCriteriaFolder();
        CSetting::GetInstance()->SetLastFolder(folder);
        OpenFolder(folder, true);
      } else if (wParam == kPanelApplyCriteria) {
        // Filters the results at hand; no new search is started.
        ApplySearchResults(false);
      }
      return;
    case UM_SEARCH_DONE:
      // wParam carries the generation, so a message still queued from a replaced search is
      // ignored.
      if (search_.IsCurrent(wParam)) ApplySearchResults(true);
      return;
    case UM_EVENTS_READY:
      if (search_.IsCurrent(wParam)) pages_->ShowEventTypes(Results());
      return;
    case UM_DAYS_FOUND:
      if (search_.IsCurrent(wParam)) pages_->ShowSearchResults(Results());
      return;
    case UM_LOADING_DONE:
      return OnLoadingDone(wParam);
    case UM_STOP_LOADING:
      return StopLoading();
    case UM_REOPEN_LAST_FOLDER:
      OpenFolder(CSetting::GetInstance()->GetLastFolder(), true);
      return;
    case UM_STOP_SEARCH:
      return StopWorkers();
    case UM_IO_NAMES_CHANGED:
      PostWindowMessage(pages_->Page(0), UM_IO_NAMES_CHANGED, 0, 0);
      return;
    case UM_OPEN_FILE_DIALOG:
      return OpenFileDialog();
    case UM_MAIN_COMMAND:
      return OnCommand(static_cast<int>(wParam));
    default:
      return;
  }
}

void CQuillonDlg::OpenFileDialog() {
  const QStringList files = ChooseOpenFiles(
      this, QString::fromStdString(CSetting::GetInstance()->GetLastFolder()), kRecordFilter);
  // Each open stops the search before it, so the last file wins.
  for (const QString& file : files) OpenRecordingFile(file.toStdString());
}

void CQuillonDlg::OnCommand(int id) {
  if (id == kCommandFindFile) return RunFindFileBox();
  if (id != kCommandOpenFolder) return;
  const QString chosen =
      ChooseFolder(this, QString::fromStdString(CSetting::GetInstance()->GetLastFolder()));
  if (chosen.isEmpty()) return;
  std::string folder = chosen.toStdString();
  // Gives the form FolderOf makes: "/media/rec" becomes "/media/rec/". back() needs the check for
  // an empty choice above.
  if (folder.back() != '/') folder += '/';
  CSetting::GetInstance()->SetLastFolder(folder);
  OpenFolder(folder, true);
  WriteOperateLog(kOpOpenFolder);
}

void CQuillonDlg::RunFindFileBox() {
  CDlgSearchFile box(this);
  box.SetPluginName(Results().pluginName);
  box.SetChannels(io_names_, io_checks_);
  // Read once, so both ends of the range fall on the same day even around midnight.
  const QDate today = QDate::currentDate();
  box.SetRange(QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59)));
  // What the box was given back is not used yet.
  RunModal(box);
}

void CQuillonDlg::OpenSettings() {
  CDlgSettings box(this);
  box.SetLayoutHook([this](int mode) { pages_->SetLayoutMode(mode); });
  // A search may end while the box is open: the box reads the snapshot it
  // was given.
  const CSearchResultModel::Snapshot results = model_.Results();
  // The box gets a bare pointer into the snapshot, so results must outlive the modal run.
  box.SetFileGroups(&results->groups);
  RunModal(box);
  // Queued, as a posted WM_CLOSE; with the flag set nobody is asked.
  if (CSetting::GetInstance()->GetRestartFlag())
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- Window -----------------------------------------------------------------------

void CQuillonDlg::dragEnterEvent(QDragEnterEvent* e) {
  // Accepts any URL for now; whether it is a local file is checked on the drop.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CQuillonDlg::dropEvent(QDropEvent* e) {
  const QList<QUrl> urls = e->mimeData()->urls();
  // Only the first item counts; further ones dropped with it are ignored.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  activateWindow();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  OpenDroppedPath(urls.front().toLocalFile().toStdString());
  // Override cursors stack, so each one set needs its own restore. The search goes on in its
  // worker after this.
  QApplication::restoreOverrideCursor();
  e->acceptProposedAction();
}

void CQuillonDlg::OpenDroppedPath(const std::string& path) {
  // A folder is one by being a directory, whatever else is true of it.
  if (IsFolder(path)) {
    CSetting::GetInstance()->SetLastFolder(path);
    OpenFolder(path, true);
  } else {
    // A path that does not exist comes here as well and is left to the checks of the file road.
    OpenRecordingFile(path);
  }
}

void CQuillonDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Fills the whole window, but the pages and the title bar cover all except the one-pixel edge.
  FillClientRect(&painter, this, kFrameColor);
}

void CQuillonDlg::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  LayoutPages();
}

void CQuillonDlg::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  LayoutPages();
}
