/*
 * Turns a play request into a running player and keeps the page's widgets in step with it.
 * Requests from the list, the bars or the end of a group pass through PlayGroupAt and OpenGroup to
 * StartPlayback, which closes the group before, arranges the cells and binds them to the engine;
 * messages and bar commands enter through OnWindowMessage. The state that ties these together is
 * current_ (place in the list), played_ (the group last opened), and opening_ with waiting_, which
 * keep two opens from overlapping. Engine callbacks run on other threads, so the end of a group is
 * posted to the page instead of being handled on the spot. Sound, speed and mirror choices live in
 * the page and are applied again to the next group.
 */
#include "app/video/dlg_video.h"

#include <QApplication>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/core/operate_log.h"
#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/export/dlg_convert.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/playback_messages.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/qt_convert.h"
#include "app/ui/static_progress.h"
#include "app/ui/ui_text.h"
#include "app/video/video_hover_wnd.h"
#include "app/video/video_messages.h"
#include "app/video/video_osd.h"
#include "app/video/video_page_owner.h"
#include "app/video/wnd_video.h"
#include "display/vexo.h"

namespace {

constexpr int kFirstCellId = 1101;
constexpr int kTextCannotOpen = 10501;
constexpr int kTextChannel = 10004;
constexpr int kTextSeparator = 10033;
// The OpenFile result that StartPlayback passes over without a message box; other non-zero results
// show kTextCannotOpen.
constexpr int kOpenCancelled = 2;
constexpr int kAreaMargin = 2;
constexpr int kBarInset = 4;
constexpr int kDrawWidth = 40;
constexpr int kDrawHeight = 30;
constexpr int kSlotAlarm = 0;
constexpr int kSlotStatus = 1;
constexpr int kSlotDevice = 2;
// COLORREF keeps red in its lowest byte, so 0x0000FF below is red, not blue.
constexpr COLORREF kOsdWhite = 0xFFFFFF;
constexpr COLORREF kOsdRed = 0x0000FF;
// The layouts the page can choose and so find stored again.
constexpr int kPageModes[] = {10, 20, 21, 30, 40, 50, 71, 80, 81};

// A path may fill its slot with no terminator, so the length is searched for within MAX_PATH bytes
// at most.
std::string SlotText(const char* slot) { return std::string(slot, strnlen(slot, MAX_PATH)); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Letter case folds for ASCII only, whatever the locale (a Turkish I stays).
bool SameAsciiNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// The settings box's cells per side that a layout agrees with.
int CellsPerSide(int mode) {
  // Modes 81 and 21 do not follow the square rule and are named apart. The rest square their tens
  // digit: 20 gives 4 cells and so 2 per side, 30 gives 9 and so 3, and 71 gives 49, which also
  // ends at 3.
  const int count = mode == 81 ? 2 : mode == 21 ? 4 : (mode / 10) * (mode / 10);
  return count <= 1 ? 1 : count <= 4 ? 2 : 3;
}

// The paths and channel numbers of the set's first n members.
void TakeMembers(const ChannelSetRecord& set, int n, std::vector<std::string>& paths,
                 std::vector<int>& channels) {
  // Appends to both lists in step, so that entry i of each speaks of the same member. The caller
  // must have limited n to the members the record can hold.
  for (int i = 0; i < n; ++i) {
    paths.push_back(SlotText(set.paths[i]));
    channels.push_back(set.channels[i]);
  }
}

bool IsPageMode(int mode) {
  return std::find(std::begin(kPageModes), std::end(kPageModes), mode) != std::end(kPageModes);
}

}  // namespace

// guard_ is declared before self_ in the class, so the handle taken here comes from a guard that
// already exists.
CDlgVideo::CDlgVideo(QWidget* parent, CVideoPageOwner* owner)
    : CQtNativeWindow(parent), owner_(owner), self_(guard_.Handle()) {
  for (int i = 0; i < kCells; ++i) {
    cells_[i] = new CWndVideo(this, this, i);
    cells_[i]->setObjectName(QString::number(kFirstCellId + i));
    cells_[i]->SetSelected(false);
    layout_.AddWindow(cells_[i]);
  }
  cells_[selected_]->SetSelected(true);
  const CSetting* setting = CSetting::GetInstance();
  const int side = setting->GetWindowCount();
  // The page has no final size yet, so the layout is only noted here and LayoutPage arranges it at
  // the first usable size. A stored mode the page cannot choose is replaced by one made from the
  // cell count: 3 per side asks CountToMode for 9 cells.
  pending_mode_ =
      IsPageMode(setting->GetLayoutMode()) ? setting->GetLayoutMode() : CountToMode(side * side);
  ctrl_bar_ = new CDlgCtrlBar(this);
  ctrl_bar_->SetCommandWindow(this);
  ctrl_bar_->Progress()->SetNotifyWnd(this);
  ctrl_bar_->Volume()->SetNotifyWnd(this);
  ctrl_bar_->Volume()->SetPos(player_.GetVolume());
  ctrl_bar_->show();
  convert_box_ = new CDlgConvert(this);
  _VEXO_DWOpenDraw(&draw_);
  // draw_ starts as null, so an open that yields nothing skips this step and the close in the
  // destructor.
  if (draw_) _VEXO_DWInitDraw(draw_, kDrawWidth, kDrawHeight);
}

// The guard closes before the player stops, because EndCallback can still post through self_ from
// an engine thread until then.
CDlgVideo::~CDlgVideo() {
  guard_.Close();
  if (hover_) hover_->close();
  RemoveHoverBitmap();
  // The engine's threads end before the cells they draw into go.
  player_.Stop();
  player_.CloseFile();
  if (draw_) _VEXO_DWCloseDraw(draw_);
}

CWndVideo* CDlgVideo::GetCell(int i) const { return i >= 0 && i < kCells ? cells_[i] : nullptr; }

const CCxImg* CDlgVideo::BackgroundImage() const {
  return owner_ ? &owner_->BackgroundImage() : nullptr;
}

// --- Layout -----------------------------------------------------------------------

RECT CDlgVideo::VideoArea() const {
  // A page of 800 by 600 gives 2, 2, 798, 598 in full screen; with the control bar shown, the
  // bottom moves up by kBarSpace to 536.
  RECT area{kAreaMargin, kAreaMargin, width() - kAreaMargin, height() - kAreaMargin};
  if (!full_screen_) area.bottom -= kBarSpace;
  return area;
}

void CDlgVideo::LayoutPage() {
  const RECT area = VideoArea();
  // Without a usable area nothing is arranged and pending_mode_ is kept for the next resize.
  if (area.right <= area.left || area.bottom <= area.top) return;
  // A pending mode is used up once; later resizes fit the current arrangement to the new area.
  if (pending_mode_) {
    layout_.Arrange(area, pending_mode_);
    pending_mode_ = 0;
  } else {
    layout_.Resize(area);
  }
  // The engine draws into the cells' windows, so it is told after they have moved.
  player_.AdjustWindows();
  if (!full_screen_)
    ctrl_bar_->setGeometry(kBarInset, height() - kBarSpace, width() - 2 * kBarInset,
                           CDlgCtrlBar::kHeight);
}

void CDlgVideo::resizeEvent(QResizeEvent* e) {
  CQtNativeWindow::resizeEvent(e);
  LayoutPage();
}

void CDlgVideo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(CWndVideo::kPageColor));
}

void CDlgVideo::SetFullScreen(bool on) {
  // Set before LayoutPage, since VideoArea reads the flag to decide whether the bar takes its
  // space.
  full_screen_ = on;
  ctrl_bar_->setVisible(!on);
  LayoutPage();
}

void CDlgVideo::SetLayoutForCount(int n) { SetLayoutMode(CountToMode(n)); }

// Puts the layout in force and stores it, along with the cells per side that agree with it.
// StartPlayback comes through here too, so opening a group also stores the layout chosen for its
// channel count.
void CDlgVideo::SetLayoutMode(int mode) {
  const RECT area = VideoArea();
  if (area.right <= area.left || area.bottom <= area.top) {
    pending_mode_ = mode;  // arranged once the page has a size
  } else {
    layout_.Arrange(area, mode);
  }
  CSetting* setting = CSetting::GetInstance();
  setting->SetLayoutMode(mode);
  setting->SetWindowCount(CellsPerSide(mode));
  player_.AdjustWindows();
}

// --- Groups -----------------------------------------------------------------------

void CDlgVideo::SetGroups(CGroupList groups) {
  groups_ = std::move(groups);
  // opening_ is tested as well because the player is closed for part of an open, while the group
  // is already the current one. In both cases OpenGroup has filled played_, so its first entry
  // exists.
  if (opening_ || player_.IsOpen()) {
    const size_t found = groups_.Find(played_[0]);
    current_ = found == CGroupList::kNotFound ? kNoGroup : static_cast<int>(found);
  } else {
    current_ = 0;
    played_ = CGroupList();
  }
}

const FileGroupRecord* CDlgVideo::CurrentRecord() const {
  // The callers fetch the record afresh at each use, as SetGroups and OpenGroup can replace both
  // lists.
  if (current_ == kNoGroup) return played_.empty() ? nullptr : &played_[0];
  return current_ >= 0 && current_ < static_cast<int>(groups_.size()) ? &groups_[current_]
                                                                      : nullptr;
}

bool CDlgVideo::PlayGroup(int n) { return PlayGroupAt(n, 0); }

// False means a bad index, a failed open, or a request put off until the open under way has ended.
bool CDlgVideo::PlayGroupAt(int n, int second) {
  if (n < 0 || n >= static_cast<int>(groups_.size())) return false;
  // The waiting request carries the group itself and not n, because the list may be replaced
  // before its turn and n would then point at another group.
  if (opening_) {
    // A second open now would take the player from under the first.
    waiting_ = PlayRequest{CGroupList(groups_.Results(), {groups_.IndexInResults(n)}), second};
    return false;
  }
  const bool started = OpenGroup(n, second);
  // Runs once opening_ is false again. The result returned below is that of the group asked for
  // here, even if a waiting request has opened another since.
  CarryOutWaitingRequest();
  return started;
}

void CDlgVideo::CarryOutWaitingRequest() {
  // A loop, because the OpenGroup call inside it can take in a further request while it runs.
  while (waiting_) {
    const PlayRequest request = std::move(*waiting_);
    // Cleared before the open: a moved-from optional still counts as filled, and a request that
    // arrives during the open must find the place free.
    waiting_.reset();
    // Asked for while it was being opened: it is not opened twice.
    if (FirstMemberPath(request.group[0]) == FirstMemberPath(played_[0])) {
      // If that open failed, the request is dropped and the group is not tried again.
      if (player_.IsOpen()) SeekToSecond(request.second);
      continue;
    }
    // A list handed over meanwhile may no longer hold it.
    const size_t found = groups_.Find(request.group[0]);
    if (found != CGroupList::kNotFound) OpenGroup(static_cast<int>(found), request.second);
  }
}

// Opens the group without checking opening_, so callers must make sure that no other open is under
// way. n must be a valid index into groups_.
bool CDlgVideo::OpenGroup(int n, int second) {
  current_ = n;
  // Held while the engine may ask for a password: a list handed over
  // meanwhile finds the group again in its own (SetGroups).
  played_ = CGroupList(groups_.Results(), {groups_.IndexInResults(n)});
  // A copy for the steps below: after a failed open, SetGroups would empty played_ as soon as
  // opening_ is false.
  const CGroupList held = played_;
  opening_ = true;
  const bool started = StartPlayback(held[0].set);
  opening_ = false;
  if (started) SeekToSecond(second);
  ctrl_bar_->ShowRate(player_.GetRate());
  // Told after a failed open too, and with current_ read anew, since SetGroups may have moved the
  // group to another place meanwhile.
  if (on_played_ && current_ != kNoGroup) on_played_(current_);
  // A group outside the list is current only while it plays.
  if (!started && current_ == kNoGroup) current_ = 0;
  WriteOperateLog(kOpStartGroup, FirstMemberPath(held[0]).c_str());
  return started;
}

void CDlgVideo::SeekToSecond(int second) {
  // Playback starts at the beginning anyway, so second 0 needs no seek. The engine and the bar
  // count in milliseconds and the time display in seconds: 90 becomes 90000 for the first two.
  if (second <= 0) return;
  player_.Seek(second * 1000);
  ctrl_bar_->Progress()->SetPos(second * 1000);
  ctrl_bar_->SetPlayTime(second);
}

// The first group in list order with a matching member wins. False can also mean that the group
// was found but did not open.
bool CDlgVideo::PlayFile(const std::string& path) {
  for (size_t i = 0; i < groups_.size(); ++i) {
    const ChannelSetRecord& set = groups_[i].set;
    // The count comes from the record, so it is held within the size of its arrays.
    for (int m = 0; m < std::clamp(set.count, 0, kMaxSetMembers); ++m) {
      if (SameAsciiNoCase(SlotText(set.paths[m]), path)) return PlayGroup(static_cast<int>(i));
    }
  }
  return false;
}

// A group that contains t ends the search and beats one that is merely within reach. Both ends
// count as inside, so a moment shared by two groups goes to the earlier one in the list.
bool CDlgVideo::PlayAtTime(int64_t t) {
  int chosen = -1;
  int candidate = -1;
  for (size_t i = 0; i < groups_.size() && chosen < 0; ++i) {
    const int64_t start = SystemTimeToTime(groups_[i].set.start);
    const int64_t end = start + WholeSeconds(groups_[i].set.durationMs);
    if (start <= t && t <= end) {
      chosen = static_cast<int>(i);
    } else if (start - kPlayAtReach <= t && t <= end + kPlayAtReach) {
      candidate = static_cast<int>(i);
    }
  }
  if (chosen < 0) chosen = candidate;
  if (chosen < 0) return false;
  const ChannelSetRecord& set = groups_[chosen].set;
  const int64_t start = SystemTimeToTime(set.start);
  // A time within the reach past the group's end shows its last second, not
  // a seek beyond its pictures.
  const int64_t last = std::max(WholeSeconds(set.durationMs) - 1, 0);
  // For a group from 1000 to 1060, t = 1200 is within reach and 200 is cut to 59, the last second;
  // t = 800 gives -200, which becomes 0.
  const int offset = static_cast<int>(std::clamp<int64_t>(t - start, 0, last));
  return PlayGroupAt(chosen, offset);
}

void CDlgVideo::PlayNext() {
  // With kNoGroup (-1) this plays group 0, the start of the new list. After the last group nothing
  // follows; the list does not wrap round.
  if (current_ + 1 < static_cast<int>(groups_.size())) PlayGroup(current_ + 1);
}

void CDlgVideo::PlayPrior() {
  if (current_ - 1 >= 0) PlayGroup(current_ - 1);
}

// --- Playback ---------------------------------------------------------------------

bool CDlgVideo::StartPlayback(const ChannelSetRecord& set) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor puts the cursor back on every way out, the failed open included.
  struct CursorBack {
    ~CursorBack() { QApplication::restoreOverrideCursor(); }
  } cursorBack;
  // Also drops a waiting request, which is why CarryOutWaitingRequest takes its request out before
  // it opens.
  StopPlayback();
  // Nine cells at most: the members beyond them are named, never indexed.
  const int members = std::clamp(set.count, 0, kMaxSetMembers);
  const int n = std::min(members, kCells);
  // Gets the full member count, as the members without a cell are the ones it names.
  SetStatusText(members);
  std::vector<std::string> paths;
  std::vector<int> channels;
  TakeMembers(set, n, paths, channels);
  std::vector<HWND> windows;
  for (int i = 0; i < n; ++i) windows.push_back(cells_[i]->View());
  SetLayoutForCount(n);
  // The three lists run in parallel: entry i is the file, the channel number and the window of
  // cell i.
  const int opened = player_.OpenFile(paths, channels, windows, true);
  if (opened != 0) {
    if (opened != kOpenCancelled) AfxMessageBox(kTextCannotOpen);
    return false;
  }
  // From here on the open has succeeded. After a failure channels_ stays 0, as StopPlayback left
  // it.
  channels_ = n;
  io_names_ = set.ioNames;
  player_.SetSizeMessage(this);
  player_.GetFileInfo(file_info_);
  player_.GetTerminalInfo(terminal_);
  if (owner_) owner_->ShowFirstGpsPoint(player_);
  ShowDeviceOsd();
  // Shows the channels without a cell at once, before the first status record arrives.
  if (!status_text_.isEmpty()) ShowStatusLine(QString());
  // The callbacks are in place before Play sets the engine going.
  player_.SetDisplayCallback(this, &CDlgVideo::DisplayCallback);
  if (owner_) player_.SetInfoFrameCallback(owner_->InfoFrameUser(), owner_->InfoFrameHandler());
  player_.SetEndCallback(this, &CDlgVideo::EndCallback);
  ctrl_bar_->Progress()->SetRange(player_.GetDuration());
  ctrl_bar_->Progress()->SetPos(0);
  player_.Play();
  // The speed the user last chose carries over from the group before.
  player_.SetRate(kept_rate_);
  // The bar shows the volume the engine keeps from group to group, and the
  // sound switch stays as the user left it.
  ctrl_bar_->Volume()->SetPos(player_.GetVolume());
  SetSoundOn(sound_on_);
  UpdateSoundLook();
  progress_timer_ = startTimer(kProgressTimerMs);
  for (int i = 0; i < n; ++i) {
    cells_[i]->View()->AllowZoomSelection(true);
    // The mirror flags outlive a group, so they are handed to the engine again; zoom is cleared by
    // StopPlayback, so selecting an area is allowed afresh.
    player_.SetMirror(i, mirrored_[i] == 1);
  }
  UpdatePlayLook();
  ctrl_bar_->SetGroupTime(file_info_, WholeSeconds(file_info_.durationMs));
  if (owner_) owner_->OnPlaybackFileOpened(file_info_, paths.empty() ? std::string() : paths[0]);
  return true;
}

void CDlgVideo::SetStatusText(int members) {
  status_text_.clear();
  if (members <= kCells) return;
  QStringList left;
  // The numbers are places in the group counted from 1: a group of 11 members names 10 and 11.
  for (int i = kCells; i < members; ++i) left << UiText(kTextChannel) + QString::number(i + 1);
  status_text_ = left.join(' ');
}

void CDlgVideo::StopPlayback() {
  // A request waiting for the open under way goes with it.
  waiting_.reset();
  // With nothing open the owner is not told of a close. current_ and played_ are left alone in
  // either case, so the play button can start the same group again.
  if (!player_.IsOpen()) return;
  if (progress_timer_) killTimer(progress_timer_);
  progress_timer_ = 0;
  // The engine is stopped and closed before the cells are reset, since it draws into them until
  // then.
  player_.Stop();
  player_.CloseFile();
  channels_ = 0;
  ResetCells();
  UpdatePlayLook();
  UpdateSoundLook();
  zoomed_.fill(0);
  if (owner_) owner_->OnPlaybackClosed();
}

void CDlgVideo::ResetCells() {
  for (CWndVideo* cell : cells_) cell->View()->Reset();
}

void CDlgVideo::OnVideoSizeChanged(int channel) {
  // The message can arrive after the group was closed or replaced by one with fewer channels.
  if (!player_.IsOpen() || channel < 0 || channel >= channels_) return;
  // The defaults stand if the engine leaves w and h untouched.
  int w = CWndVideo::kDefaultPictureWidth;
  int h = CWndVideo::kDefaultPictureHeight;
  player_.GetVideoSize(channel, w, h);
  cells_[channel]->SetPictureSize(w, h);
  player_.AdjustWindows();
}

void CDlgVideo::OnProgressTimer() {
  const int position = player_.GetPlayTime();
  ctrl_bar_->Progress()->SetPos(position);
  // The display takes whole seconds: 12345 ms shows as 12.
  ctrl_bar_->SetPlayTime(position / 1000);
}

void CDlgVideo::timerEvent(QTimerEvent* e) {
  if (e->timerId() == progress_timer_) return OnProgressTimer();
  if (e->timerId() == hover_timer_) {
    if (hover_) hover_->hide();
    // Qt timers repeat, so this one is ended at its first tick to hide the hover window once.
    killTimer(hover_timer_);
    hover_timer_ = 0;
    return;
  }
  CQtNativeWindow::timerEvent(e);
}

intptr_t CDlgVideo::OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  switch (msg) {
    case UM_PLAY_NEXT_GROUP:
      PlayNext();
      return 0;
    case UM_VIDEO_SIZE_CHANGED:
      OnVideoSizeChanged(static_cast<int>(wParam));
      return 0;
    case UM_CTRLBAR_COMMAND:
      OnCommand(static_cast<int>(wParam));
      return 0;
    case UM_PLAY_AT:
      // wParam tells how to read lParam: as an index into the list or as a time in seconds.
      if (wParam == kPlayAtGroup) PlayGroup(static_cast<int>(lParam));
      if (wParam == kPlayAtTime) PlayAtTime(lParam);
      return 0;
    case UM_PROGRESS_SEEK:
      OnSeekBar(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_PROGRESS_HOVER:
      OnHover(static_cast<int>(wParam), static_cast<int>(lParam));
      return 0;
    case UM_VIDEO_PARAM_CHANGED:
      OnVideoParamChanged(wParam);
      return 0;
    default:
      return CQtNativeWindow::OnWindowMessage(msg, wParam, lParam);
  }
}

// Runs while the engine paints a picture and adds the user's zoom selection to it. It checks
// against kCells and not channels_, as the cells are made once in the constructor and stay for the
// page's life.
int CDlgVideo::DisplayCallback(int channel, HDC dc, int width, int height, unsigned, unsigned, int,
                               int, int mirror, void* user) {
  auto* page = static_cast<CDlgVideo*>(user);
  if (page && dc && channel >= 0 && channel < kCells)
    page->cells_[channel]->View()->DrawZoomSelection(dc, width, height, mirror != 0);
  return 0;
}

int CDlgVideo::EndCallback(int code, void* user) {
  // Playing the next group stops and closes the engine and changes widgets, which must not happen
  // on the engine's own thread; the posted message brings it to the page's thread.
  if (user) static_cast<CDlgVideo*>(user)->self_.Post(UM_PLAY_NEXT_GROUP, code, 0);
  return 0;
}

// --- On-screen texts --------------------------------------------------------------

void CDlgVideo::SetPositionText(const std::string& longitude, const std::string& latitude) {
  longitude_ = longitude;
  latitude_ = latitude;
}

void CDlgVideo::ShowDeviceOsd() {
  const CSetting* setting = CSetting::GetInstance();
  int left = 0, top = 0, position = 0;
  setting->GetDriverOsdPosition(left, top, position);
  // With the setting off an empty text is still sent, so that a line shown earlier is replaced.
  const std::string text = setting->GetDriver() ? DeviceOsdText(terminal_) : std::string();
  player_.ShowOsdText(text.c_str(), kSlotDevice, left, top, position != 0, kOsdWhite);
}

void CDlgVideo::ShowStatusOsd(const StatusRecord& status) {
  ShowStatusLine(CSetting::GetInstance()->GetAcc() ? StatusOsdText(status) : QString());
}

void CDlgVideo::ShowStatusLine(const QString& status) {
  // The channels left without a cell stay named on the line.
  QString text = status;
  // Either part may be missing: the separator goes in when there are both a status and channels
  // without a cell, and with neither the line is empty.
  if (!status_text_.isEmpty())
    text = text.isEmpty() ? status_text_ : text + UiText(kTextSeparator) + status_text_;
  int left = 0, top = 0, position = 0;
  CSetting::GetInstance()->GetAccOsdPosition(left, top, position);
  // The temporary UTF-8 buffer lives until the end of this statement, so the pointer holds for the
  // length of the call.
  player_.ShowOsdText(text.toUtf8().constData(), kSlotStatus, left, top, position != 0, kOsdWhite);
}

void CDlgVideo::ShowAlarmOsd(const StatusRecord& status) {
  const CSetting* setting = CSetting::GetInstance();
  int left = 0, top = 0, position = 0;
  setting->GetOsdPosition(left, top, position);
  // The input names are those of the group last opened, copied by StartPlayback.
  const QString text = setting->GetIoAlarm() ? AlarmOsdText(status, io_names_) : QString();
  player_.ShowOsdText(text.toUtf8().constData(), kSlotAlarm, left, top, position != 0, kOsdRed);
}

// --- Commands ---------------------------------------------------------------------

std::string CDlgVideo::CurrentPath() const {
  const FileGroupRecord* group = CurrentRecord();
  return group ? FirstMemberPath(*group) : std::string();
}

void CDlgVideo::LogWithPath(int code) const {
  WriteOperateLog(static_cast<OperateCode>(code), CurrentPath().c_str());
}

void CDlgVideo::SetLayoutFromButton(int mode, int code) {
  SetLayoutMode(mode);
  WriteOperateLog(static_cast<OperateCode>(code));
}

void CDlgVideo::OnCommand(int id) {
  switch (id) {
    case CDlgCtrlBar::kPlay:
      return TogglePause();
    case CDlgCtrlBar::kStop:
      StopPlayback();
      // The path can still be found after the stop, because StopPlayback keeps current_ and
      // played_.
      return LogWithPath(kOpStop);
    case CDlgCtrlBar::kFullScreen:
      ToggleFullScreen();
      return WriteOperateLog(kOpFullScreen);
    case CDlgCtrlBar::kOneWindow:
      return SetLayoutFromButton(10, kOpLayout1);
    case CDlgCtrlBar::kFourWindows:
      return SetLayoutFromButton(20, kOpLayout4);
    case CDlgCtrlBar::kNineWindows:
      return SetLayoutFromButton(30, kOpLayout9);
    case CDlgCtrlBar::kFourLowerWindows:
      return SetLayoutFromButton(21, kOpLayout4Lower);
    case CDlgCtrlBar::kTwoWindows:
      return SetLayoutFromButton(81, kOpLayout2);
    case CDlgCtrlBar::kSound:
      return ToggleSound();
    case CDlgCtrlBar::kFast:
      Faster();
      return LogWithPath(kOpFaster);
    case CDlgCtrlBar::kSlow:
      Slower();
      return LogWithPath(kOpSlower);
    case CDlgCtrlBar::kNextGroup:
      return PlayNext();
    case CDlgCtrlBar::kPriorGroup:
      return PlayPrior();
    case CDlgCtrlBar::kSnapshot:
      return CaptureSnapshot();
    case CDlgCtrlBar::kConvert:
      return OpenConvertBox();
    case CDlgCtrlBar::kBatchConvert:
      return OpenBatchConvert();
    case CDlgCtrlBar::kReport:
      return ShowReport();
    case CDlgCtrlBar::kPictureParams:
      return OpenColourBox();
    default:
      return;
  }
}

void CDlgVideo::TogglePause() {
  if (!player_.IsOpen()) {
    // With nothing open the button starts the current group from its beginning, or the list's
    // first when the group that played is no longer in the list.
    PlayGroup(current_ == kNoGroup ? 0 : current_);
    return;
  }
  player_.Pause(!player_.IsPaused());
  UpdatePlayLook();
}

void CDlgVideo::Faster() {
  player_.Faster();
  // Read back from the engine, so that what is shown and kept for the next group is the rate
  // really in force.
  kept_rate_ = player_.GetRate();
  ctrl_bar_->ShowRate(kept_rate_);
}

void CDlgVideo::Slower() {
  player_.Slower();
  kept_rate_ = player_.GetRate();
  ctrl_bar_->ShowRate(kept_rate_);
}

void CDlgVideo::UpdatePlayLook() {
  ctrl_bar_->SetPlayLook(!player_.IsOpen() || player_.IsPaused());
}

void CDlgVideo::UpdateSoundLook() { ctrl_bar_->SetSoundLook(sound_on_); }

// Counts from the current record and not channels_, so it also answers while nothing is open.
int CDlgVideo::ShownChannels() const {
  const FileGroupRecord* group = CurrentRecord();
  return group ? std::min(std::clamp(group->set.count, 0, kMaxSetMembers), kCells) : 0;
}

// The selected cell's channel if the current group has one there, else the first: with cell index
// 5 selected and four channels, the sound comes from channel 0.
int CDlgVideo::SoundChannel() const {
  const bool inside =
      !CurrentRecord() ? selected_ <= kCells : selected_ >= 0 && selected_ < ShownChannels();
  return inside ? selected_ : 0;
}

// Keeps the user's choice and applies it to the engine. The button's look is not touched; callers
// follow with UpdateSoundLook.
void CDlgVideo::SetSoundOn(bool on) {
  sound_on_ = on;
  if (on) {
    player_.PlaySound(SoundChannel());
  } else {
    player_.StopSound();
  }
}

void CDlgVideo::ToggleSound() {
  if (!player_.IsOpen()) return;
  SetSoundOn(!sound_on_);
  UpdateSoundLook();
  WriteOperateLog(sound_on_ ? kOpSoundOn : kOpSoundOff);
}

void CDlgVideo::SetVolumeFromBar(int volume) {
  // The bottom of the bar switches the sound off and leaves the engine's volume as it was.
  if (volume <= 0) {
    SetSoundOn(false);
    UpdateSoundLook();
    return;
  }
  SetSoundOn(true);
  UpdateSoundLook();
  if (player_.IsMuted()) player_.PlaySound(SoundChannel());
  player_.SetVolume(volume);
  WriteOperateLog(kOpVolume);
}

void CDlgVideo::OnSeekBar(int bar, int position) {
  if (bar == CDlgCtrlBar::kVolumeId) return SetVolumeFromBar(position);
  if (bar != CDlgCtrlBar::kProgressId || !player_.IsOpen()) return;
  player_.Seek(position);
  // What was drawn up to the old position no longer fits after a jump, so the track goes and the
  // charts are cut at the new moment.
  if (owner_) owner_->DeleteMapTrack();
  if (charts_) {
    const SYSTEMTIME& start = file_info_.start;
    // The charts are cut by second of the day: a start at 08:30:15 is 30615, and a seek to 90000
    // ms gives 30705.
    charts_->RemoveAfter(start.wHour * 3600 + start.wMinute * 60 + start.wSecond + position / 1000);
  }
  WriteOperateLog(kOpSeek);
}

// --- Hover frame ------------------------------------------------------------------

void CDlgVideo::OnHover(int bar, int ms) {
  if (bar == CDlgCtrlBar::kProgressId) ShowHoverFrame(ms);
}

// Fetches the picture at ms through a second, short-lived player on the same files, so the playing
// one is not disturbed. The picture size and duration come from the live player, so a group that
// is not open may show nothing.
void CDlgVideo::ShowHoverFrame(int ms) {
  const FileGroupRecord* group = CurrentRecord();
  if (!group) return;
  int w = 0, h = 0;
  if (!player_.GetVideoSize(0, w, h)) w = h = 0;
  const int duration = static_cast<int>(file_info_.durationMs);
  // Nothing to scale by before the picture size and the duration are known.
  if (w <= 0 || h <= 0 || duration <= 0) return;
  const ChannelSetRecord& set = group->set;
  if (!hover_target_) hover_target_ = std::make_unique<CQtNativeWindow>();
  const int n = ShownChannels();
  std::vector<std::string> paths;
  std::vector<int> channels;
  TakeMembers(set, n, paths, channels);
  // All channels share the one target window, which is not shown; the picture reaches the user
  // through the bitmap.
  const std::vector<HWND> windows(n, hover_target_.get());
  CKamuer preview;
  preview.SetPluginName(player_.GetPluginName());
  if (preview.OpenFile(paths, channels, windows, false) != 0) return;
  if (!hover_) hover_ = std::make_unique<CVideoHoverWnd>();
  // A new private file each time, made exclusively; the one shown before
  // goes once the window shows the new one.
  const std::string bitmap = MakeTempBmpPath("preview");
  if (bitmap.empty()) return;
  preview.GetFrameBmp(bitmap, ms);
  hover_->SetImage(QString::fromStdString(bitmap), w, h);
  RemoveHoverBitmap();
  hover_bitmap_ = bitmap;
  const SYSTEMTIME moment = SystemTimeAddSeconds(file_info_.start, ms / 1000);
  hover_->SetText(QString::fromStdString(FormatSystemTime(moment)));
  const CStaticProgress* bar = ctrl_bar_->Progress();
  const QPoint origin = bar->mapToGlobal(QPoint(0, 0));
  // Widened before multiplying: 1000 pixels times 7200000 ms is beyond an int, while the result
  // for a duration of 14400000 is just 500.
  const int x = origin.x() + static_cast<int>(int64_t{bar->width()} * ms / duration);
  // Wholly above the bar: a frame over the spot the mouse rests on would take
  // the click meant for the bar.
  hover_->ShowAt(x, origin.y() - hover_->height());
  // A new hover starts the five seconds again, so an older timer cannot hide the fresh picture
  // early.
  if (hover_timer_) killTimer(hover_timer_);
  hover_timer_ = startTimer(kHoverTimerMs);
}

void CDlgVideo::RemoveHoverBitmap() {
  if (hover_bitmap_.empty()) return;
  // The form with an error code does not throw, which matters as the destructor calls this too.
  // The name is forgotten even when the file could not be removed.
  std::error_code ignored;
  std::filesystem::remove(hover_bitmap_, ignored);
  hover_bitmap_.clear();
}

// --- Cells ------------------------------------------------------------------------

void CDlgVideo::SelectCell(int index) {
  if (index == selected_ || index < 0 || index >= kCells) return;
  cells_[selected_]->SetSelected(false);
  cells_[index]->SetSelected(true);
  selected_ = index;
  // The sound follows the selection while it is switched on.
  if (player_.IsOpen() && sound_on_) player_.PlaySound(index);
}

void CDlgVideo::ToggleMaximise(int index) {
  if (index < 0 || index >= kCells) return;
  layout_.ToggleMaximise(index);
  // The old cell is deselected first, so that a cell already selected ends up selected.
  cells_[selected_]->SetSelected(false);
  cells_[index]->SetSelected(true);
  selected_ = index;
  player_.AdjustWindows();
}

void CDlgVideo::RefitCells() {
  for (CWndVideo* cell : cells_) cell->FitView();
  player_.AdjustWindows();
}

void CDlgVideo::ToggleMirror(int index) {
  if (!player_.IsOpen() || index < 0 || index >= kCells) return;
  // The flag is kept in the page, and StartPlayback applies it to the group that follows.
  mirrored_[index] = mirrored_[index] == 1 ? 0 : 1;
  player_.SetMirror(index, mirrored_[index] == 1);
}

// Looks at the playing channels alone, so flags of unused cells do not count.
bool CDlgVideo::AllMirrored() const {
  if (!player_.IsOpen()) return false;
  for (int i = 0; i < channels_; ++i) {
    if (mirrored_[i] != 1) return false;
  }
  return true;
}

void CDlgVideo::ToggleMirrorAll() {
  if (!player_.IsOpen()) return;
  // A mixed state is evened out to mirrored: with one of four channels mirrored, the first call
  // mirrors all four and the next clears them.
  const int flag = AllMirrored() ? 0 : 1;
  for (int i = 0; i < channels_; ++i) {
    mirrored_[i] = flag;
    player_.SetMirror(i, flag == 1);
  }
}

bool CDlgVideo::IsMirrored(int index) const {
  return index >= 0 && index < kCells && mirrored_[index] == 1;
}

// The first call enlarges rect and blocks further selecting in that cell; the second ignores rect,
// shows the whole picture and allows selecting again.
void CDlgVideo::ToggleZoom(int index, const RECT& rect) {
  if (!player_.IsOpen() || index < 0 || index >= channels_) return;
  CWndView* view = cells_[index]->View();
  if (zoomed_[index]) {
    view->AllowZoomSelection(true);
    player_.SetPlayRect(index, nullptr);
  } else {
    view->AllowZoomSelection(false);
    player_.SetPlayRect(index, &rect);
  }
  zoomed_[index] = !zoomed_[index];
}

void CDlgVideo::OpenSettings() {
  if (!owner_) return;
  owner_->OpenSettings();
  // The device line may have been switched or moved in the settings, and no playback record comes
  // along to redraw it.
  ShowDeviceOsd();
}

void CDlgVideo::ToggleFullScreen() {
  // Just asks the owner; full_screen_ changes when SetFullScreen is called.
  if (owner_) owner_->ToggleFullScreen();
}
