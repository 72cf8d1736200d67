/*
 * Keeps a slider and a number edit in step for four picture values and passes changes on to the
 * settings and the owner. Moving a slider rewrites its edit, typing in an edit moves its slider,
 * and both paths end in Apply. The sliders hold the values that count: GetParams reads them and
 * not the edits, so what it returns is within range even while an edit is not. The edits are
 * checked separately, and accept keeps the box open until they pass.
 */
#include "app/export/dlg_video_param.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "app/export/convert_support.h"
#include "app/playback/kamuer.h"
#include "app/playback/playback_messages.h"
#include "app/ui/dialog_units.h"
#include "app/ui/dlg_msg_tip.h"
#include "app/ui/global_font.h"
#include "app/ui/ui_text.h"
#include "app/ui/window_message.h"

namespace {

// Indexed by Value, so the order must match the enum.
constexpr int kLabelTexts[] = {11190, 11191, 11192, 11193};
constexpr int kTextRange = 64202;

// The edit's number; false for text that is not (yet) one.
bool ReadNumber(const QString& text, int& value) {
  // toInt also fails on empty text and on numbers too large for an int; value is then 0, so
  // callers must test the result first.
  bool ok = false;
  value = text.trimmed().toInt(&ok, 10);
  return ok;
}

}  // namespace

CDlgVideoParam::CDlgVideoParam(QWidget* owner)
    : QDialog(owner),
      owner_(owner),
      save_(new QCheckBox(UiText(11197), this)),
      convert_(new QCheckBox(UiText(11195), this)),
      live_(new QCheckBox(UiText(11194), this)),
      firstFour_(new QPushButton(UiText(20116), this)),
      all_(new QPushButton(UiText(20117), this)),
      ok_(new QPushButton(UiText(10001), this)),
      cancel_(new QPushButton(UiText(10003), this)),
      default_(new QPushButton(UiText(10649), this)),
      group_(new QGroupBox(UiText(10004), this)) {
  setWindowTitle(UiText(11196));
  setFont(CGlobalFont::Instance().GetNormalFont());
  const VideoParams saved = CSetting::GetInstance()->GetVideoParams();
  // Same order as Value, because the loop below uses one index for values, labels and ranges.
  const int values[kValues] = {saved.hue, saved.saturation, saved.brightness, saved.contrast};
  for (int v = 0; v < kValues; ++v) {
    labels_[v] = new QLabel(UiText(kLabelTexts[v]), this);
    sliders_[v] = new QSlider(Qt::Horizontal, this);
    sliders_[v]->setRange(kMinimum[v], kMaximum[v]);
    // Set before the signals are connected, so loading the saved values does not run Apply. The
    // range is already in place, so a stored hue of 300 would become 255, and the edit below
    // copies that clamped number.
    sliders_[v]->setValue(values[v]);
    edits_[v] = new QLineEdit(QString::number(sliders_[v]->value()), this);
    // A copy per pass: the lambdas outlive the loop and must each keep their own row.
    const auto value = static_cast<Value>(v);
    connect(sliders_[v], &QSlider::valueChanged, this,
            [this, value](int position) { OnSliderMoved(value, position); });
    // textEdited fires for typing only, so the setText in OnSliderMoved does not come back through
    // OnEditChanged.
    connect(edits_[v], &QLineEdit::textEdited, this,
            [this, value](const QString& text) { OnEditChanged(value, text); });
  }
  for (int i = 0; i < kChannels; ++i) {
    channels_[i] = new QCheckBox(UiText(10004) + QString::number(i + 1), this);
    channels_[i]->setChecked(saved.channelSwitch[i] != 0);
    connect(channels_[i], &QCheckBox::clicked, this, [this] { Apply(); });
  }
  convert_->setChecked(CSetting::GetInstance()->GetVideoConvert() != 0);
  live_->setChecked(true);
  connect(convert_, &QCheckBox::clicked, this,
          [](bool on) { CSetting::GetInstance()->SetVideoConvert(on ? 1 : 0); });
  connect(firstFour_, &QPushButton::clicked, this, [this] { SelectChannels(4); });
  connect(all_, &QPushButton::clicked, this, [this] { SelectChannels(kChannels); });
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  ok_->setDefault(true);
  // The frame is drawn behind the channel controls, never over them: made
  // after the two selection buttons, it would take their clicks.
  group_->lower();
  resize(DialogSize(316, 271));
  Layout();
}

// Positions are in dialog units, which DialogRect converts. The channel boxes fill two rows of
// four: index 5 lands in column 1 of row 1, at x 20 + 70 = 90 and y 112 + 16 = 128.
void CDlgVideoParam::Layout() {
  for (int v = 0; v < kValues; ++v) {
    const int y = 10 + 22 * v;
    labels_[v]->setGeometry(DialogRect(10, y + 2, 50, 10));
    sliders_[v]->setGeometry(DialogRect(62, y, 190, 14));
    edits_[v]->setGeometry(DialogRect(258, y, 44, 13));
  }
  group_->setGeometry(DialogRect(10, 98, 296, 72));
  for (int i = 0; i < kChannels; ++i)
    channels_[i]->setGeometry(DialogRect(20 + 70 * (i % 4), 112 + 16 * (i / 4), 60, 12));
  firstFour_->setGeometry(DialogRect(20, 148, 70, 15));
  all_->setGeometry(DialogRect(96, 148, 70, 15));
  live_->setGeometry(DialogRect(10, 178, 200, 12));
  convert_->setGeometry(DialogRect(10, 194, 200, 12));
  save_->setGeometry(DialogRect(10, 210, 200, 12));
  ok_->setGeometry(DialogRect(142, 246, 50, 16));
  cancel_->setGeometry(DialogRect(198, 246, 50, 16));
  default_->setGeometry(DialogRect(254, 246, 50, 16));
}

void CDlgVideoParam::OnSliderMoved(Value v, int position) {
  const QString text = QString::number(position);
  // Equal text is left alone, since setText would move the cursor to the end.
  if (edits_[v]->text().compare(text, Qt::CaseInsensitive) != 0) edits_[v]->setText(text);
  Apply();
}

void CDlgVideoParam::OnEditChanged(Value v, const QString& text) {
  int value = 0;
  // An empty edit or a lone minus sign is a number still being typed.
  if (!ReadNumber(text, value)) return;
  // Without the blocker, the slider's signal would run OnSliderMoved, which would replace the text
  // being typed with the clamped number and call Apply a second time. Typing 300 for hue puts the
  // slider at 255 and leaves 300 in the edit.
  const QSignalBlocker quiet(sliders_[v]);
  sliders_[v]->setValue(value);
  Apply();
}

void CDlgVideoParam::SelectChannels(int count) {
  // Boxes from count upwards are cleared, not left as they were: a count of 4 checks indexes 0 to
  // 3 and unchecks 4 to 7.
  for (int i = 0; i < kChannels; ++i) channels_[i]->setChecked(i < count);
}

int CDlgVideoParam::CheckEdits() const {
  for (int v = 0; v < kValues; ++v) {
    int value = 0;
    // Text that is not a number fails just like a number out of range. Checking stops at the first
    // bad edit, so one call shows at most one message.
    if (ReadNumber(edits_[v]->text(), value) && value >= kMinimum[v] && value <= kMaximum[v])
      continue;
    AfxMessageBox(UiText(kTextRange).arg(kMinimum[v]).arg(kMaximum[v]));
    return v;
  }
  return -1;
}

VideoParams CDlgVideoParam::GetParams() const {
  VideoParams params;
  for (int i = 0; i < kChannels; ++i) params.channelSwitch[i] = channels_[i]->isChecked() ? 1 : 0;
  params.hue = sliders_[kHue]->value();
  params.saturation = sliders_[kSaturation]->value();
  params.brightness = sliders_[kBrightness]->value();
  params.contrast = sliders_[kContrast]->value();
  return params;
}

void CDlgVideoParam::Apply() {
  // The sliders hold the values in range even when an edit does not.
  CheckEdits();
  // The conversion option also causes a save, even with the save box unchecked.
  if (save_->isChecked() || convert_->isChecked())
    CSetting::GetInstance()->SetVideoParams(GetParams());
  if (live_->isChecked() && owner_) {
    // sendEvent returns only after the owner has handled the event, so the event can live on the
    // stack and the owner can call GetParams on the box it gets as wparam.
    CWindowMessageEvent changed(UM_VIDEO_PARAM_CHANGED, reinterpret_cast<uintptr_t>(this), 0);
    QCoreApplication::sendEvent(owner_, &changed);
  }
}

void CDlgVideoParam::accept() {
  // Once the edits pass, the box ends with IDOK, the result its caller compares against.
  if (CheckEdits() < 0) QDialog::done(IDOK);
}

bool ApplyVideoParams(CKamuer& player, const VideoParams& params, std::span<const int> channels) {
  // SetColourParams takes saturation before hue, the reverse of the Value order; both are plain
  // numbers, so a swap would compile unnoticed.
  return player.SetColourParams(ColourFlagsOf(params, channels), params.saturation, params.hue,
                                params.brightness, params.contrast);
}
