// The player of the video page: nine video cells, the control bar under
// them and one playing group. A play request stops the group before it,
// lays the cells out for the new group's channels, opens it through the
// engine with each channel bound to a cell, sets the on-screen texts and
// follows the play position every second; at the end of a group the next
// one of the list plays. The control bar's buttons, the seek and volume bars
// and the cells' actions arrive here as commands.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/search_result_model.h"
#include "app/playback/kamuer.h"
#include "app/ui/arrange_window.h"
#include "app/ui/post_target.h"
#include "app/ui/qt_native_window.h"
#include "app/video/video_cell_host.h"

class CDlgConvert;
class CDlgCtrlBar;
class CDlgCurve;
class CDlgVideoParam;
class CVideoHoverWnd;
class CVideoPageOwner;
class CWndVideo;

class CDlgVideo : public CQtNativeWindow, public CVideoCellHost {
 public:
  static constexpr int kCells = 9;
  static constexpr int kBarSpace = 62;
  static constexpr int kProgressTimerMs = 1000;
  static constexpr int kHoverTimerMs = 5000;
  // A time up to this far outside every group still plays the nearest one.
  static constexpr int kPlayAtReach = 300;

  CDlgVideo(QWidget* parent, CVideoPageOwner* owner);
  ~CDlgVideo() override;

  // The current group while the group that plays is not in the list.
  static constexpr int kNoGroup = -1;

  // The list the main window hands over. The group that plays (or is being
  // opened) stays the current one, at its place in the new list or, when
  // the list does not hold it, as kNoGroup; with nothing playing the
  // current group goes back to 0.
  void SetGroups(CGroupList groups);
  const CGroupList& GetGroups() const { return groups_; }
  int CurrentGroup() const { return current_; }
  void SetPluginName(const char* name) { player_.SetPluginName(name); }
  // True when the group opened. One group is opened at a time: a play
  // request that comes while the engine asks for a password (in an event
  // loop of its own) waits, the latest one only, and is carried out once
  // that open has ended.
  bool PlayGroup(int n);
  // The group with a member path equal to path (ASCII letter case ignored).
  bool PlayFile(const std::string& path);
  // t in seconds since 1970, local time.
  bool PlayAtTime(int64_t t);
  void StopPlayback();
  void ResetCells();
  CWndVideo* GetCell(int i) const;
  CDlgCtrlBar* ControlBar() const { return ctrl_bar_; }

  bool IsOpen() const override { return player_.IsOpen(); }
  int GetPlayTime() const { return player_.GetPlayTime(); }
  int GetRate() const { return player_.GetRate(); }
  const FileInfo& GetFileInfo() const { return file_info_; }
  CKamuer& Player() { return player_; }
  bool IsSoundOn() const { return sound_on_; }
  int SelectedCell() const { return selected_; }
  int KeptRate() const { return kept_rate_; }
  bool IsZoomed(int i) const { return i >= 0 && i < kCells && zoomed_[i]; }
  const CArrangeWindow& Layout() const { return layout_; }
  const CVideoHoverWnd* HoverWindow() const { return hover_.get(); }
  // The channels of the playing group beyond the ninth, named on the
  // status line; empty when every channel has a cell.
  const QString& StatusText() const { return status_text_; }

  // Kept for the printed report.
  void SetPositionText(const std::string& longitude, const std::string& latitude);
  void SetSpeed(int tenths) { speed_ = tenths; }
  void SetSpeedUnit(int unit) { speed_unit_ = unit; }
  void SetHeading(int sector) { heading_ = sector; }

  // On-screen lines 1 (status) and 0 (alarm inputs), and 2 (device).
  void ShowStatusOsd(const StatusRecord& status);
  void ShowAlarmOsd(const StatusRecord& status);
  void ShowDeviceOsd();

  void SetFullScreen(bool on);
  bool IsFullScreen() const override { return full_screen_; }
  void SetLayoutForCount(int n);
  void SetLayoutMode(int mode) override;

  // Control-bar buttons (by id) and the two bars.
  void OnCommand(int id);
  void OnSeekBar(int bar, int position);
  void OnHover(int bar, int ms);
  void TogglePause();
  void Faster();
  void Slower();
  void ToggleSound();
  void SetSoundOn(bool on);
  void PlayNext();
  void PlayPrior();
  // The boxes the control bar opens.
  void CaptureSnapshot();
  void OpenConvertBox();
  void OpenBatchConvert();
  void ShowReport();
  void OpenColourBox();
  // The convert box, made with the page and hidden until used.
  CDlgConvert* ConvertBox() const { return convert_box_; }
  bool IsConverting() const;

  // The cells' actions.
  void SelectCell(int index) override;
  void ToggleMaximise(int index) override;
  void RefitCells() override;
  void ToggleMirror(int index) override;
  void ToggleMirrorAll() override;
  bool IsMirrored(int index) const override;
  bool AllMirrored() const override;
  void ToggleZoom(int index, const RECT& rect) override;
  void OpenSettings() override;
  void ToggleFullScreen() override;
  const CCxImg* BackgroundImage() const override;

  // The charts that a seek trims; the picker that follows the played group.
  void SetCharts(CDlgCurve* charts) { charts_ = charts; }
  void SetPlayedHook(std::function<void(int)> hook) { on_played_ = std::move(hook); }

  // Engine callbacks (engine threads).
  static int DisplayCallback(int channel, HDC dc, int width, int height, unsigned tsLow,
                             unsigned tsHigh, int windowWidth, int windowHeight, int mirror,
                             void* user);
  static int EndCallback(int code, void* user);

 protected:
  intptr_t OnWindowMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  // A play request that waits for the open under way: its group (one group
  // of a snapshot) and the second to start from.
  struct PlayRequest {
    CGroupList group;
    int second = 0;
  };
  bool PlayGroupAt(int n, int second);
  bool OpenGroup(int n, int second);
  void CarryOutWaitingRequest();
  void SeekToSecond(int second);
  // The group the boxes and the log speak of: the list's current group, or
  // the one that plays outside the list; null when there is none.
  const FileGroupRecord* CurrentRecord() const;
  bool StartPlayback(const ChannelSetRecord& set);
  void OnVideoSizeChanged(int channel);
  void OnProgressTimer();
  void SetStatusText(int members);
  void ShowStatusLine(const QString& status);
  RECT VideoArea() const;
  void LayoutPage();
  int SoundChannel() const;
  int ShownChannels() const;
  std::string CurrentPath() const;
  void LogWithPath(int code) const;
  void SetLayoutFromButton(int mode, int code);
  void UpdatePlayLook();
  void UpdateSoundLook();
  void SetVolumeFromBar(int volume);
  void ShowHoverFrame(int ms);
  void RemoveHoverBitmap();
  // The channel numbers of the playing group's files, one per opened file.
  std::vector<int> PlayingChannels() const;
  void OnVideoParamChanged(uintptr_t box);

  CVideoPageOwner* owner_;
  std::array<CWndVideo*, kCells> cells_{};
  CDlgCtrlBar* ctrl_bar_ = nullptr;
  CArrangeWindow layout_;
  std::array<int, kCells> mirrored_{};
  std::array<int, kCells> zoomed_{};
  int selected_ = 0;
  bool full_screen_ = false;
  bool sound_on_ = true;
  CKamuer player_;
  TerminalInfo terminal_{};
  FileInfo file_info_{};
  IONameBlock io_names_{};
  CGroupList groups_;
  int current_ = 0;
  // The group last opened, which plays while the player is open.
  CGroupList played_;
  bool opening_ = false;
  std::optional<PlayRequest> waiting_;
  int channels_ = 0;  // of the playing group, at most kCells
  std::string longitude_;
  std::string latitude_;
  int speed_ = 0;
  int speed_unit_ = 0;
  int heading_ = 0;
  CDirectDraw* draw_ = nullptr;
  int kept_rate_ = 0;
  int pending_mode_ = 0;  // to arrange once the page has a size
  std::unique_ptr<CVideoHoverWnd> hover_;
  // Where the temporary player of the hover frame draws: never a live cell.
  std::unique_ptr<CQtNativeWindow> hover_target_;
  int progress_timer_ = 0;
  int hover_timer_ = 0;
  std::string hover_bitmap_;
  CDlgConvert* convert_box_ = nullptr;
  // While the picture-parameter box runs: the one whose changes apply.
  CDlgVideoParam* colour_box_ = nullptr;
  QString status_text_;
  CDlgCurve* charts_ = nullptr;
  std::function<void(int)> on_played_;
  CPostGuard guard_{this};
  PostHandle self_;
};
