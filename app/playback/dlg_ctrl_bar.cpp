/*
 * Draws the playback control bar and turns button clicks into commands for another window. The
 * constructor builds the buttons from two tables and then the progress and volume bars; Layout
 * places them again on each resize. A click only posts the button's id as UM_CTRLBAR_COMMAND, so
 * nothing here changes playback. The setters go the other way: they store texts or swap pictures,
 * and paintEvent draws the stored texts. SetGroupTime comes before SetPlayTime, which builds on
 * its start time and duration.
 */
#include "app/playback/dlg_ctrl_bar.h"

#include <QPainter>
#include <ctime>

#include "app/core/shell_utility.h"
#include "app/playback/playback_messages.h"
#include "app/ui/cx_button.h"
#include "app/ui/draw_utils.h"
#include "app/ui/qt_convert.h"
#include "app/ui/static_progress.h"
#include "app/ui/theme_folder.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"
#include "engine/play_rate.h"

namespace {

// A COLORREF keeps red in its lowest byte, so this is red 50, green 50, blue 255.
constexpr COLORREF kTextColor = 0xFF3232;
constexpr int kButtonSize = 30;
constexpr int kButtonStep = 32;
constexpr int kPlayTip = 10006;
constexpr int kPauseTip = 10007;

struct RowButton {
  int id;
  const char* normal;
  const char* pressed;
  int tip;
  bool separator_after;
};

// The order here is the order on screen, and Layout reads kRow[i] for row_[i], so both must stay
// in step. Play has to remain first because SetPlayLook takes row_.front().
constexpr RowButton kRow[] = {
    {CDlgCtrlBar::kPlay, "play.jpg", "play_sel.jpg", kPlayTip, false},
    {CDlgCtrlBar::kStop, "stop.jpg", "stop_sel.jpg", 10008, false},
    {CDlgCtrlBar::kSlow, "slow.jpg", "slow_sel.jpg", 10011, false},
    {CDlgCtrlBar::kFast, "fast.jpg", "fast_sel.jpg", 10012, false},
    {CDlgCtrlBar::kPriorGroup, "prior_section.jpg", "prior_section_sel.jpg", 10009, false},
    {CDlgCtrlBar::kNextGroup, "next_section.jpg", "next_section_sel.jpg", 10010, true},
    {CDlgCtrlBar::kSnapshot, "capture.jpg", "capture_sel.jpg", 10618, false},
    {CDlgCtrlBar::kConvert, "avi.jpg", "avi_sel.jpg", 10619, false},
    {CDlgCtrlBar::kBatchConvert, "avimulti.jpg", "avimulti_sel.jpg", 11187, false},
    {CDlgCtrlBar::kReport, "report.JPG", "report_sel.jpg", 10633, false},
    {CDlgCtrlBar::kPictureParams, "video.jpg", "video_sel.jpg", 11196, true},
    {CDlgCtrlBar::kOneWindow, "wnd_1.jpg", "wnd_1_sel.jpg", 10609, false},
    {CDlgCtrlBar::kTwoWindows, "wnd_2.jpg", "wnd_2_sel.jpg", 10600, false},
    {CDlgCtrlBar::kFourWindows, "wnd_4.jpg", "wnd_4_sel.jpg", 10610, false},
    {CDlgCtrlBar::kFourLowerWindows, "wnd_42.jpg", "wnd_42_sel.jpg", 10599, false},
    {CDlgCtrlBar::kNineWindows, "wnd_9.jpg", "wnd_9_sel.jpg", 10611, false},
    {CDlgCtrlBar::kFullScreen, "fullscreen.jpg", "fullscreen_sel.jpg", 10620, false},
};

struct HiddenButton {
  int id;
  const char* normal;
  const char* pressed;
};

// These buttons are created but hidden and have no place in Layout. Button(id) still finds them,
// since a hidden widget remains a child.
constexpr HiddenButton kHidden[] = {
    {CDlgCtrlBar::kNextFrame, "next_frame.jpg", "next_frame_sel.jpg"},
    {CDlgCtrlBar::kPriorFrame, "prior_frame.jpg", "prior_frame_sel.jpg"},
    {CDlgCtrlBar::kStartRecord, "start_record.jpg", "start_record_sel.jpg"},
    {CDlgCtrlBar::kStopRecord, "stop_record.jpg", "stop_record_sel.jpg"},
};

QString Skin(const char* name) {
  return QString::fromStdString(GetThemeFolder()) + "play_ctrl_bar/" + name;
}

QString DateTimeText(int64_t seconds) {
  return QString::fromStdString(FormatSystemTime(TimeToSystemTime(seconds)));
}

CStaticProgress* MakeBar(QWidget* parent, int id, const char* background, const char* fill,
                         const char* thumb) {
  auto* bar = new CStaticProgress(parent, id);
  bar->SetRange(100);
  bar->UseHandCursor();
  bar->SetBitmaps(Skin(background), Skin(fill));
  bar->SetThumbBitmap(Skin(thumb));
  return bar;
}

}  // namespace

CDlgCtrlBar::CDlgCtrlBar(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Stands in until SetGroupTime knows the real span: from now to the end of a day.
  span_text_ = DateTimeText(std::time(nullptr)) + "-23:59:59";
  for (const RowButton& b : kRow) row_.push_back(MakeButton(b.id, b.normal, b.pressed, b.tip));
  sound_ = MakeButton(kSound, "sound.jpg", "sound.jpg", 10014);
  for (const HiddenButton& b : kHidden) MakeButton(b.id, b.normal, b.pressed, 0)->hide();
  // Both looks change existing buttons, so they follow the creation of the row and the sound
  // button.
  SetPlayLook(true);
  SetSoundLook(true);
  progress_ = MakeBar(this, kProgressId, "progress.bmp", "progress_sel.bmp", "progress_thumb.bmp");
  volume_ = MakeBar(this, kVolumeId, "slider_sound.bmp", "slider_sound_sel.bmp",
                    "slider_sound_thumb.bmp");
  Layout();
}

// The object name carries the id, which is how Button finds the widget again. A tip id of 0 means
// no tooltip.
CCxButton* CDlgCtrlBar::MakeButton(int id, const char* normal, const char* pressed, int tip_id) {
  auto* button = new CCxButton(this);
  button->setObjectName(QString::number(id));
  button->setFocusPolicy(Qt::NoFocus);
  SetButtonImages(button, normal, pressed);
  if (tip_id != 0) button->setToolTip(UiText(tip_id));
  connect(button, &CCxButton::clicked, this, [this, id] {
    // The message is posted, not sent, so the click handler returns before the command is carried
    // out. Without a command window the click is dropped.
    if (command_window_) PostWindowMessage(command_window_.data(), UM_CTRLBAR_COMMAND, id, 0);
  });
  return button;
}

void CDlgCtrlBar::SetButtonImages(CCxButton* button, const char* normal, const char* pressed) {
  // SetImages sizes the button to its picture; the layout's place stays.
  const QRect place = button->geometry();
  button->SetImages(Skin(normal), Skin(pressed));
  button->setGeometry(place);
  button->update();
}

CCxButton* CDlgCtrlBar::Button(int id) const {
  return findChild<CCxButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// The picture shows what a click would do next, so the paused state gets the play picture.
void CDlgCtrlBar::SetPlayLook(bool paused) {
  play_look_ = paused;
  CCxButton* play = row_.front();
  if (paused) {
    SetButtonImages(play, "play.jpg", "play_sel.jpg");
  } else {
    SetButtonImages(play, "pause.jpg", "pause_sel.jpg");
  }
  play->setToolTip(UiText(paused ? kPlayTip : kPauseTip));
}

void CDlgCtrlBar::SetSoundLook(bool on) {
  sound_on_look_ = on;
  const char* picture = on ? "sound.jpg" : "sound_x.jpg";
  SetButtonImages(sound_, picture, picture);
}

void CDlgCtrlBar::SetGroupTime(const FileInfo& info, int duration_seconds) {
  duration_ = duration_seconds;
  start_time_ = SystemTimeToTime(info.start);
  // Only the time of day of the end is shown. A group starting at 23:50:00 that lasts 1200 seconds
  // ends in "--00:10:00", without the new date.
  const SYSTEMTIME end = TimeToSystemTime(start_time_ + duration_seconds);
  span_text_ = DateTimeText(start_time_) +
               QString::asprintf("--%02d:%02d:%02d", end.wHour, end.wMinute, end.wSecond);
  moment_text_ = DateTimeText(start_time_);
  update();
}

void CDlgCtrlBar::SetPlayTime(int seconds) {
  time_text_ = QString::fromStdString(FormatHms(seconds) + "/" + FormatHms(duration_));
  // The clock moment is the group's start plus the position: 75 seconds into a group from 08:30:00
  // gives 08:31:15.
  moment_text_ = DateTimeText(start_time_ + seconds);
  update();
}

void CDlgCtrlBar::ShowRate(int rate) {
  // The sign of the rate is written separately, in front of the factor's text.
  const QString factor = QString::number(PlayRateFactor(rate));
  rate_text_ = rate < 0 ? "-" + factor + "X" : factor + "X";
  update();
}

void CDlgCtrlBar::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Layout();
}

void CDlgCtrlBar::Layout() {
  const int w = width();
  const int b = height();
  time_rect_ = RECT{40, 1, w - 124, 14};
  rate_rect_ = RECT{10, 1, 40, 14};
  // The progress bar ends at w - 114, which leaves 16 pixels before the sound button; the volume
  // bar ends 16 pixels from the right edge.
  progress_->setGeometry(10, 18, w - 124, 7);
  sound_->setGeometry(w - 98, 15, 15, 14);
  volume_->setGeometry(w - 77, 17, 61, 9);
  int x = 6;
  int separator = 0;
  for (size_t i = 0; i < row_.size(); ++i) {
    row_[i]->setGeometry(x, b - 32, kButtonSize, kButtonSize);
    const int right = x + kButtonSize;
    // A separator widens the gap from 2 to 7 pixels. The sixth button starts at 6 + 5 * 32 = 166
    // and ends at 196, its separator covers 198 to 201 and the next button starts at 203. Each
    // flagged row of kRow takes one slot of separators_, two at present, so another flag needs
    // another slot.
    if (kRow[i].separator_after) {
      separators_[separator++] = RECT{right + 2, b - 42, right + 5, b - 2};
      x = right + 7;
    } else {
      x += kButtonStep;
    }
  }
  update();
}

void CDlgCtrlBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width();
  const int h = height();
  // White goes down first, so places the background pictures leave open are still painted.
  painter.fillRect(rect(), Qt::white);
  DrawBmpFile(Skin("ctrl_bk_left.bmp"), RECT{0, 0, 5, h}, &painter);
  DrawBmpFile(Skin("ctrl_bk_mid.bmp"), RECT{5, 0, w - 5, h}, &painter);
  DrawBmpFile(Skin("ctrl_bk_right.bmp"), RECT{w - 5, 0, w, h}, &painter);

  painter.setFont(CreateUiFont(12, 400));
  painter.setPen(ToQColor(kTextColor));
  const auto draw = [&painter](const RECT& r, int align, const QString& text) {
    if (text.isEmpty()) return;
    QRect box = ToQRect(r);
    box.translate(0, 1);
    painter.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
  };
  // The position and the span share one rectangle, aligned to opposite ends, while the moment is
  // centred over the full width of the bar.
  draw(time_rect_, Qt::AlignRight, time_text_);
  draw(time_rect_, Qt::AlignLeft, span_text_);
  draw(RECT{0, time_rect_.top, w, time_rect_.bottom}, Qt::AlignHCenter, moment_text_);
  draw(rate_rect_, Qt::AlignLeft, rate_text_);
  for (const RECT& separator : separators_)
    DrawBmpFile(Skin("ctrl_separator.jpg"), separator, &painter);
}
