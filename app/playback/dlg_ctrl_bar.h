// The strip under the video cells: the playing, export and layout buttons,
// the progress bar, the sound button, the volume bar and the time texts. It
// has no behaviour of its own: a click on a button is posted to the command
// window as UM_CTRLBAR_COMMAND (wparam the button's id), the two bars report
// to their notify window (UM_PROGRESS_SEEK, UM_PROGRESS_HOVER) and the video
// page sets the texts and looks. The page gives it kHeight pixels.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/core/win_types.h"
#include "plugins/framework/fenu_types.h"

class CCxButton;
class CStaticProgress;

class CDlgCtrlBar : public QWidget {
 public:
  static constexpr int kHeight = 60;

  // Button ids, sent as wparam of UM_CTRLBAR_COMMAND.
  enum ButtonId : int {
    kPlay = 1115,  // play or pause, by the look
    kStop = 1116,
    kSlow = 1145,
    kFast = 1144,
    kPriorGroup = 1149,
    kNextGroup = 1148,
    kSnapshot = 1119,
    kConvert = 1118,
    kBatchConvert = 1152,
    kReport = 1120,
    kPictureParams = 1127,
    kOneWindow = 1122,
    kTwoWindows = 1140,
    kFourWindows = 1123,
    kFourLowerWindows = 1126,
    kNineWindows = 1124,
    kFullScreen = 1117,
    kSound = 1125,
    // Hidden: they exist with their pictures but nothing shows them.
    kNextFrame = 1146,
    kPriorFrame = 1147,
    kStartRecord = 1150,
    kStopRecord = 1151,
  };
  // Control ids of the bars, sent with their messages.
  static constexpr int kProgressId = 507;
  static constexpr int kVolumeId = 502;

  explicit CDlgCtrlBar(QWidget* parent = nullptr);

  // Where clicks go; before it is set, clicks post nothing.
  void SetCommandWindow(QObject* window) { command_window_ = window; }

  // Paused or idle: the play look; playing: the pause look.
  void SetPlayLook(bool paused);
  void SetSoundLook(bool on);
  // The group's start and length: the span and moment texts.
  void SetGroupTime(const FileInfo& info, int duration_seconds);
  // Position in the group: the time and moment texts.
  void SetPlayTime(int seconds);
  // The rate text of the engine's play rate: "1X" at 0, "%dX" of the
  // speed-up for r > 0, "-%dX" of the slow-down for r < 0.
  void ShowRate(int rate);

  CCxButton* Button(int id) const;
  CStaticProgress* Progress() const { return progress_; }
  CStaticProgress* Volume() const { return volume_; }
  bool IsPlayLook() const { return play_look_; }
  bool IsSoundOnLook() const { return sound_on_look_; }
  const QString& TimeText() const { return time_text_; }
  const QString& SpanText() const { return span_text_; }
  const QString& MomentText() const { return moment_text_; }
  const QString& RateText() const { return rate_text_; }
  RECT TimeTextRect() const { return time_rect_; }
  RECT RateTextRect() const { return rate_rect_; }
  RECT SeparatorRect(int n) const { return separators_[n]; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  CCxButton* MakeButton(int id, const char* normal, const char* pressed, int tip_id);
  void SetButtonImages(CCxButton* button, const char* normal, const char* pressed);
  void Layout();

  std::vector<CCxButton*> row_;  // the 17 buttons of the bottom row, left to right
  CCxButton* sound_ = nullptr;
  CStaticProgress* progress_ = nullptr;
  CStaticProgress* volume_ = nullptr;
  QPointer<QObject> command_window_;
  RECT time_rect_{};
  RECT rate_rect_{};
  RECT separators_[2]{};
  QString time_text_ = "00:00/00:00";
  QString span_text_;
  QString moment_text_;
  QString rate_text_ = "1X";
  int duration_ = 0;
  int64_t start_time_ = 0;  // seconds since 1970
  bool play_look_ = true;
  bool sound_on_look_ = true;
};
