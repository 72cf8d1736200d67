// The picture-parameter box: hue, saturation, brightness and contrast of the
// playing channels, the channels they apply to, and whether they are saved,
// applied to conversions and applied live.
//
// Use from the video page (colour command):
//   CDlgVideoParam box(this);            // the page is the owner
//   if (RunModal(box) == IDOK) ApplyVideoParams(player, box.GetParams(), channels);
// While the box is open with its live option on, every change sends
// UM_VIDEO_PARAM_CHANGED (wparam the box) to the page at once; the page
// answers with ApplyVideoParams(player, box->GetParams(), channels).
// channels are the group's channel numbers, one per file.
#pragma once

#include <QDialog>
#include <span>

#include "app/core/setting.h"

class CKamuer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class CDlgVideoParam : public QDialog {
 public:
  enum Value { kHue, kSaturation, kBrightness, kContrast, kValues };
  static constexpr int kChannels = 8;
  static constexpr int kMinimum[kValues] = {0, 0, -255, -100};
  static constexpr int kMaximum[kValues] = {255, 255, 255, 100};

  explicit CDlgVideoParam(QWidget* owner = nullptr);

  // The switches and values as the controls hold them.
  VideoParams GetParams() const;
  // Saves when asked to (save or conversion box), and sends the values to
  // the owner when the live box is on.
  void Apply();
  // Refuses an edit outside its range with the range message.
  void accept() override;

  QSlider* Slider(Value v) const { return sliders_[v]; }
  QLineEdit* Edit(Value v) const { return edits_[v]; }
  QCheckBox* ChannelBox(int i) const { return channels_[i]; }
  QCheckBox* SaveBox() const { return save_; }
  QCheckBox* ConvertBox() const { return convert_; }
  QCheckBox* LiveBox() const { return live_; }
  QPushButton* FirstFourButton() const { return firstFour_; }
  QPushButton* AllButton() const { return all_; }

 private:
  void OnSliderMoved(Value v, int position);
  void OnEditChanged(Value v, const QString& text);
  // The first edit outside its range, or -1; shows the range message.
  int CheckEdits() const;
  void SelectChannels(int count);
  void Layout();

  QWidget* owner_;
  QSlider* sliders_[kValues];
  QLineEdit* edits_[kValues];
  QLabel* labels_[kValues];
  QCheckBox* channels_[kChannels];
  QCheckBox* save_;
  QCheckBox* convert_;
  QCheckBox* live_;
  QPushButton* firstFour_;
  QPushButton* all_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* default_;
  QWidget* group_;
};

// Hands the values to the playing group: one switch per file of the group
// by its channel number (see ColourFlagsOf).
bool ApplyVideoParams(CKamuer& player, const VideoParams& params, std::span<const int> channels);
