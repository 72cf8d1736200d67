// The video page of the main window: the player with its cells and control
// bar, the chart panel below, the map's host window on the right and the
// picker strip of file groups between them with its show/hide button. It
// switches between this layout and the player alone in full screen, and
// hands the main window's telemetry to the player and the charts.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/search_result_model.h"
#include "app/playback/telemetry_view.h"
#include "platform/core/win_types.h"

class CCxButton;
class CDlgCapture;
class CDlgCurve;
class CDlgVideo;
class CVideoPageOwner;
class CWndFrame;
class CWndPickerManager;

class CDlgPanelVideo : public QWidget, public CTelemetryView {
 public:
  static constexpr int kPickerWidth = 120;
  static constexpr int kMaxPickerItems = 200;
  static constexpr int kMinPickerItems = 10;
  static constexpr int kPlaceholders = 30;

  CDlgPanelVideo(QWidget* parent, CVideoPageOwner* owner);
  ~CDlgPanelVideo() override;

  CDlgVideo* Video() const { return video_; }
  CDlgCurve* Charts() const { return curve_; }
  CWndFrame* MapHost() const { return map_host_; }
  CWndPickerManager* Picker() const { return picker_; }
  CCxButton* PickerButton() const { return picker_button_; }
  QRect PickerRect() const { return picker_rect_; }
  CDlgCapture* CapturePopup() const { return capture_.get(); }

  void SetFullScreen(bool on);
  bool IsFullScreen() const { return full_screen_; }
  void SetGroupList(const CGroupList* list) { groups_ = list; }
  // The search's results, whose pictures reach the picker as they come.
  void SetResultModel(const CSearchResultModel* model);
  void ClearPicker();
  void FillPicker();
  void TogglePicker();
  // The file list's played mark (the file page keeps the list).
  void SetPlayedMarkHook(std::function<void(size_t)> hook) { played_mark_ = std::move(hook); }

  // CTelemetryView
  void ShowStatusOsd(const StatusRecord& status) override;
  void SetSpeed(int tenths, int unit) override;
  void SetHeading(int sector) override;
  void SetPositionText(const std::string& longitude, const std::string& latitude) override;
  FileInfo GetFileInfo() const override;
  int GetPlayTime() const override;
  void SetSpeedUnit(int unit) override;
  void AddSpeed(int speed, uint64_t timeStamp) override;
  void AddIoSample(uint64_t timeStamp, int inputs) override;
  void AddSensorSample(const SensorRecord& sensor, uint64_t timeStamp) override;
  void ResetCharts(const FileInfo& info) override;
  void ClearPlayback() override;
  void UpdatePlayedMark(size_t index) override;

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void LayoutPanel();
  void ShowSideWindows(bool show);
  void SetPickerButtonImages();
  void AddPlaceholders(int first, int last);
  void OnThumbnail(size_t group);

  CVideoPageOwner* owner_;
  CDlgVideo* video_;
  CDlgCurve* curve_;
  CWndFrame* map_host_;
  CWndPickerManager* picker_;
  QRect picker_rect_;
  bool full_screen_ = false;
  const CGroupList* groups_ = nullptr;
  bool show_picker_;
  CCxButton* picker_button_;
  // A window of its own (no parent): it goes with the panel.
  std::unique_ptr<CDlgCapture> capture_;
  std::function<void(size_t)> played_mark_;
  const CSearchResultModel* model_ = nullptr;
  std::shared_ptr<const void> subscription_;
};
