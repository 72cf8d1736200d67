/*
 * Arranges a video view, a chart strip, a thumbnail picker and a map frame in one widget, and
 * passes telemetry on to the video and the charts. Settings decide which parts show; LayoutPanel
 * places them and has to run again when the size or full-screen state changes. FillPicker turns
 * the page's group list into picker items, and the model subscription later replaces single
 * pictures through OnThumbnail. The played hook carries the group number from the video back to
 * the picker's mark.
 */
#include "app/video/dlg_panel_video.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/core/search_result_model.h"
#include "app/core/setting.h"
#include "app/export/dlg_capture.h"
#include "app/playback/dlg_curve.h"
#include "app/playback/wnd_curve_template.h"
#include "app/playback/wnd_io.h"
#include "app/playback/wnd_picker_manager.h"
#include "app/playback/wnd_speed_curve.h"
#include "app/ui/cx_button.h"
#include "app/ui/popup_draw.h"
#include "app/ui/theme_folder.h"
#include "app/ui/window_message.h"
#include "app/ui/wnd_frame.h"
#include "app/video/dlg_video.h"
#include "app/video/video_messages.h"
#include "app/video/video_page_owner.h"

namespace {

constexpr int kMapHostId = 403;
constexpr int kPickerId = 404;
constexpr int kPickerButtonId = 406;
constexpr int kVersionSimple = 3;
constexpr int kChartLess = 60;
constexpr int kPickerTop = 2;
constexpr int kPickerGap = 6;
constexpr int kMapGap = 3;
constexpr int kMapGapAfterPicker = 11;
constexpr COLORREF kStripTop = 0x808080;
constexpr COLORREF kStripBottom = 0x7A7A7A;

// The name is appended directly, so the theme folder has to end with a separator.
QString ThemeFile(const char* name) { return QString::fromStdString(GetThemeFolder()) + name; }

QString PlaceholderImage() { return ThemeFile("video_bk_small_ex.jpg"); }

}  // namespace

CDlgPanelVideo::CDlgPanelVideo(QWidget* parent, CVideoPageOwner* owner)
    : QWidget(parent),
      owner_(owner),
      video_(new CDlgVideo(this, owner)),
      curve_(new CDlgCurve(this)),
      map_host_(new CWndFrame(this)),
      picker_(new CWndPickerManager(this)),
      show_picker_(CSetting::GetInstance()->GetShowPicker() != 0),
      picker_button_(new CCxButton(this)),
      capture_(std::make_unique<CDlgCapture>(owner ? owner->PickerTarget() : nullptr)) {
  map_host_->setObjectName(QString::number(kMapHostId));
  picker_->setObjectName(QString::number(kPickerId));
  picker_button_->setObjectName(QString::number(kPickerButtonId));
  video_->SetCharts(curve_);
  video_->SetPlayedHook([this](int n) { picker_->SetSelected(n); });
  picker_->SetNotifyWnd(owner ? owner->PickerTarget() : nullptr);
  picker_->SetVertical();
  picker_->SetSliderCursor();
  picker_->setVisible(show_picker_);
  SetPickerButtonImages();
  connect(picker_button_, &QAbstractButton::clicked, this, [this] { TogglePicker(); });
  AddPlaceholders(1, kPlaceholders);
  picker_->Refresh();

  // Comes after the setVisible call above, so the hide-picker setting wins over a saved wish to
  // show the picker.
  const CSetting* setting = CSetting::GetInstance();
  if (!setting->GetShowCurve()) curve_->hide();
  if (!setting->GetShowMap()) map_host_->hide();
  if (setting->GetHidePicker()) {
    picker_->hide();
    picker_button_->hide();
  }
  // Lets the panel take the focus by click or Tab, so that keyPressEvent can see Escape.
  setFocusPolicy(Qt::StrongFocus);
}

CDlgPanelVideo::~CDlgPanelVideo() = default;

void CDlgPanelVideo::SetResultModel(const CSearchResultModel* model) {
  model_ = model;
  // Dropped before the null check: OnThumbnail uses model_ without testing it, so no subscription
  // may remain once the model is null.
  subscription_.reset();
  if (!model_) return;
  subscription_ = model_->Subscribe([this](CSearchResultModel::Change change, size_t group) {
    if (change == CSearchResultModel::Change::kThumbnail) OnThumbnail(group);
  });
}

void CDlgPanelVideo::SetPickerButtonImages() {
  const char* side = show_picker_ ? "left" : "right";
  picker_button_->SetImages(ThemeFile("picker/btn_show_picker_") + side + ".jpg",
                            ThemeFile("picker/btn_show_picker_") + side + "_sel.jpg");
}

void CDlgPanelVideo::AddPlaceholders(int first, int last) {
  // Both ends are included and the number is the label; a first above last adds nothing.
  for (int i = first; i <= last; ++i)
    picker_->AddItem(PickerItem{PlaceholderImage(), QString::number(i), 0, 0, true});
}

// --- Layout -----------------------------------------------------------------------

void CDlgPanelVideo::LayoutPanel() {
  const int W = width();
  const int H = height();
  if (W <= 0 || H <= 0) return;
  if (full_screen_) {
    video_->setGeometry(0, 0, W, H);
    return;
  }
  const CSetting* setting = CSetting::GetInstance();
  // At height 800 the charts get 240 - 60 = 180 pixels, or 160 - 60 = 100 for kVersionSimple. At
  // height 100 the result is -30, which the clamp below turns into 0.
  int h = static_cast<int>(H * (setting->GetProductVersion() == kVersionSimple ? 0.2 : 0.3)) -
          kChartLess;
  if (!setting->GetShowCurve()) h = 0;
  h = std::clamp(h, 0, H);
  curve_->setGeometry(0, H - h, W, h);
  const int p = setting->GetHidePicker() ? 0 : kPickerWidth;
  int v = static_cast<int>(W * 0.7);
  // With a map the video takes 70 percent of the width whether or not the picker shows; without
  // one it takes all that the picker leaves. TogglePicker relies on this difference.
  if (!setting->GetShowMap()) v = W - (show_picker_ ? p : 0);
  // Kept as a member because TogglePicker places the map from it without a new layout.
  picker_rect_ = QRect(v, kPickerTop, p, H - h - kPickerTop);
  picker_->setGeometry(v + kPickerGap, kPickerTop, p, H - h - kPickerTop);
  video_->setGeometry(0, 0, v, H - h);
  const int mapLeft = show_picker_ ? v + p + kMapGapAfterPicker : v + kMapGap;
  map_host_->setGeometry(mapLeft, 0, std::max(0, W - mapLeft), H - h);
  picker_button_->setGeometry(picker_rect_.x() - 2,
                              picker_rect_.y() + picker_rect_.height() / 2 - 4, 9, 8);
  update();
}

void CDlgPanelVideo::resizeEvent(QResizeEvent*) { LayoutPanel(); }

void CDlgPanelVideo::paintEvent(QPaintEvent*) {
  if (width() <= 0 || height() <= 0 || full_screen_ || !map_host_->isVisible()) return;
  QPainter painter(this);
  const QRect map = map_host_->geometry();
  // One pixel wide, just left of the map: a map at x 703 puts it at x 702.
  GradientFillVertical(&painter, RECT{map.x() - 1, map.y(), map.x(), map.y() + map.height()},
                       kStripTop, kStripBottom);
}

void CDlgPanelVideo::SetFullScreen(bool on) {
  video_->SetFullScreen(on);
  ShowSideWindows(!on);
  // Has to be set before LayoutPanel, which in full screen places only the video. The other
  // windows keep their old geometry until the layout on the way back.
  full_screen_ = on;
  LayoutPanel();
}

// Parts switched off in the settings are skipped, so leaving full screen does not bring them up.
void CDlgPanelVideo::ShowSideWindows(bool show) {
  const CSetting* setting = CSetting::GetInstance();
  if (setting->GetShowMap()) map_host_->setVisible(show);
  if (!setting->GetHidePicker()) {
    picker_->setVisible(show && show_picker_);
    picker_button_->setVisible(show);
  }
  if (setting->GetShowCurve()) curve_->setVisible(show);
  if (!show) capture_->hide();
}

void CDlgPanelVideo::hideEvent(QHideEvent* e) {
  capture_->hide();
  QWidget::hideEvent(e);
}

void CDlgPanelVideo::keyPressEvent(QKeyEvent* e) {
  // Other keys go to the base class, which ignores them and so lets the parent have them.
  if (e->key() != Qt::Key_Escape) return QWidget::keyPressEvent(e);
  // Outside full screen the key stops here: the main window does not close.
  if (full_screen_) {
    SetFullScreen(false);
    if (owner_) owner_->OnEscape();
  }
  e->accept();
}

// --- Picker -----------------------------------------------------------------------

void CDlgPanelVideo::TogglePicker() {
  show_picker_ = !show_picker_;
  CSetting* setting = CSetting::GetInstance();
  setting->SetShowPicker(show_picker_ ? 1 : 0);
  SetPickerButtonImages();
  picker_->setVisible(show_picker_);
  // Without a map the video's width depends on the picker, so everything is laid out again. With
  // one only the map's left edge moves: setLeft keeps the right edge, and the map widens or
  // narrows.
  if (!setting->GetShowMap()) return LayoutPanel();
  QRect map = map_host_->geometry();
  map.setLeft(show_picker_ ? picker_rect_.x() + picker_rect_.width() + 5 : picker_rect_.x() + 12);
  map_host_->setGeometry(map);
  if (owner_) owner_->MapMoved();
  update(picker_rect_);
}

void CDlgPanelVideo::ClearPicker() { picker_->RemoveAllItems(); }

void CDlgPanelVideo::FillPicker() {
  // With no groups the picker keeps the items it has.
  if (!groups_ || groups_->empty()) return;
  const CGroupList groups = *groups_;
  picker_->Clear();
  const int n = std::min(static_cast<int>(groups.size()), kMaxPickerItems);
  for (int i = 0; i < n; ++i) {
    const FileGroupRecord& group = groups[i];
    const SYSTEMTIME& start = group.set.start;
    // The picture the search's results know, else the group's own; a group
    // whose thumbnail is not made yet shows the placeholder picture.
    std::string picture = model_ ? model_->Thumbnail(group) : std::string();
    // strnlen stops at MAX_PATH, so a name that fills the array without a terminating zero is not
    // read past its end.
    if (picture.empty()) picture.assign(group.thumbnail, strnlen(group.thumbnail, MAX_PATH));
    const QString thumbnail =
        picture.empty() ? PlaceholderImage() : QString::fromStdString(picture);
    picker_->AddItem(PickerItem{
        thumbnail, QString::asprintf("%02d:%02d:%02d", start.wHour, start.wMinute, start.wSecond),
        i, 0});
  }
  // Placeholder labels go on from the real items: after 3 groups the first one reads 4.
  if (n < kMinPickerItems) AddPlaceholders(n + 1, kMinPickerItems);
  // The group that plays stays marked where the new list shows it; one that
  // plays from outside it leaves every item unmarked.
  const int current = video_->CurrentGroup();
  picker_->SetSelected(current >= 0 && current < n ? current : CWndPicker::kNoItem);
  // Posted rather than called, so the refresh in event() runs only after control returns to the
  // event loop.
  PostWindowMessage(this, UM_PICKER_LAYOUT, 0, 0);
}

// The picker's items are the page's list, in order, as far as it shows them.
void CDlgPanelVideo::OnThumbnail(size_t group) {
  // The number counts the model's results, not the picker's items, so the record is looked up in
  // the page's list to find its place. Places from kMaxPickerItems on have no item, since
  // FillPicker stops there.
  if (!groups_ || group >= model_->Results()->groups.size()) return;
  const size_t i = groups_->Find(model_->Results()->groups[group]);
  if (i < static_cast<size_t>(kMaxPickerItems))
    picker_->SetItemImage(static_cast<int>(i), QString::fromStdString(model_->Thumbnail(group)));
}

bool CDlgPanelVideo::event(QEvent* e) {
  // The type is registered for CWindowMessageEvent alone, which makes the cast below valid.
  // Messages with another number are consumed without effect.
  if (e->type() == CWindowMessageEvent::EventType()) {
    if (static_cast<CWindowMessageEvent*>(e)->msg() == UM_PICKER_LAYOUT) {
      picker_->Refresh();
      update();
    }
    return true;
  }
  return QWidget::event(e);
}

// --- Telemetry --------------------------------------------------------------------

void CDlgPanelVideo::ShowStatusOsd(const StatusRecord& status) {
  video_->ShowAlarmOsd(status);
  video_->ShowStatusOsd(status);
}

void CDlgPanelVideo::SetSpeed(int tenths, int unit) {
  video_->SetSpeed(tenths);
  video_->SetSpeedUnit(unit);
}

void CDlgPanelVideo::SetHeading(int sector) { video_->SetHeading(sector); }

void CDlgPanelVideo::SetPositionText(const std::string& longitude, const std::string& latitude) {
  video_->SetPositionText(longitude, latitude);
}

FileInfo CDlgPanelVideo::GetFileInfo() const { return video_->GetFileInfo(); }

int CDlgPanelVideo::GetPlayTime() const { return video_->GetPlayTime(); }

// Changes the chart only; the video gets its unit with each SetSpeed call.
void CDlgPanelVideo::SetSpeedUnit(int unit) { curve_->SpeedChart()->SetUnit(unit); }

void CDlgPanelVideo::AddSpeed(int speed, uint64_t timeStamp) {
  // A negative speed becomes 0 first; cast directly, -1 would turn into 4294967295.
  curve_->SpeedChart()->AddSpeed(static_cast<unsigned>(std::max(speed, 0)), timeStamp);
}

void CDlgPanelVideo::AddIoSample(uint64_t timeStamp, int inputs) {
  // Only the low 8 bits are kept, so 0x1FF arrives as 0xFF; both charts get the same sample and
  // time.
  curve_->InputChart()->AddSample(timeStamp, static_cast<uint8_t>(inputs));
  curve_->TemplateChart()->AddInputs(timeStamp, static_cast<uint8_t>(inputs));
}

void CDlgPanelVideo::AddSensorSample(const SensorRecord& sensor, uint64_t timeStamp) {
  curve_->AddSensor(sensor, timeStamp);
}

void CDlgPanelVideo::ResetCharts(const FileInfo& info) { curve_->StartGroup(info); }

void CDlgPanelVideo::ClearPlayback() {
  curve_->EndPlayback();
  video_->ResetCells();
}

void CDlgPanelVideo::UpdatePlayedMark(size_t index) {
  // Without a hook set, the mark is dropped.
  if (played_mark_) played_mark_(index);
}
