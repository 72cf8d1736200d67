// The picture-parameter box: sliders and edits in step, their ranges, the
// live message to the page and the saved keys.
#include "app/export/dlg_video_param.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "app/core/setting.h"
#include "app/export/convert_support.h"
#include "app/export/tests/export_test_support.h"
#include "app/playback/playback_messages.h"
#include "app/ui/message_box_types.h"
#include "app/ui/window_message.h"

namespace {

using V = CDlgVideoParam::Value;

// The video page as the box sees it: it reads the box on every message.
class FakePage : public QWidget {
 public:
  // One copy of the box's values for each message, taken at that moment, so later changes to the
  // box do not alter it.
  std::vector<VideoParams> received;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != CWindowMessageEvent::EventType()) return QWidget::event(e);
    const auto* message = static_cast<CWindowMessageEvent*>(e);
    // The message carries the box's address, so the box has to be alive when it arrives.
    if (message->msg() == UM_VIDEO_PARAM_CHANGED)
      received.push_back(reinterpret_cast<CDlgVideoParam*>(message->wParam())->GetParams());
    return true;
  }
};

// Reads the file afresh from disk, so it shows what was really written; a file that cannot be
// opened gives an empty string.
QString ConfigText() {
  QFile file(QString::fromStdString(CSetting::GetInstance()->GetConfigPath()));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Selecting first makes the keys replace the old text. They arrive one by one, so the box also
// sees the steps between: -30 passes through - and -3.
void Type(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

class VideoParamTest : public testing::Test {
 protected:
  // The settings object is shared by the tests, so each starts from values written anew: channel 2
  // on, hue 12, contrast -7, conversion off.
  void SetUp() override {
    VideoParams saved;
    saved.channelSwitch[1] = 1;
    saved.hue = 12;
    saved.contrast = -7;
    CSetting::GetInstance()->SetVideoParams(saved);
    CSetting::GetInstance()->SetVideoConvert(0);
  }

  FakePage page_;
  MessageAnswers messages_;
};

TEST_F(VideoParamTest, OpensWithTheSavedValuesAndTheRanges) {
  CDlgVideoParam box(&page_);
  const int ranges[][2] = {{0, 255}, {0, 255}, {-255, 255}, {-100, 100}};
  const char* texts[] = {"12", "0", "0", "-7"};
  for (int v = 0; v < CDlgVideoParam::kValues; ++v) {
    EXPECT_EQ(box.Slider(V(v))->minimum(), ranges[v][0]);
    EXPECT_EQ(box.Slider(V(v))->maximum(), ranges[v][1]);
    EXPECT_EQ(box.Edit(V(v))->text(), texts[v]);
  }
  EXPECT_EQ(box.Slider(V::kContrast)->value(), -7);
  EXPECT_TRUE(box.ChannelBox(1)->isChecked());
  EXPECT_FALSE(box.ChannelBox(0)->isChecked());
  EXPECT_TRUE(box.LiveBox()->isChecked());
  EXPECT_FALSE(box.SaveBox()->isChecked());
  EXPECT_FALSE(box.ConvertBox()->isChecked());
  // Filling in the saved values must not look like a change to the page.
  EXPECT_TRUE(page_.received.empty());
}

TEST_F(VideoParamTest, LiveChangesReachThePageWithoutSavingAnything) {
  CDlgVideoParam box(&page_);
  box.show();
  const QString before = ConfigText();
  box.Slider(V::kHue)->setValue(40);
  EXPECT_EQ(box.Edit(V::kHue)->text(), "40");
  Type(box.Edit(V::kBrightness), "-30");
  EXPECT_EQ(box.Slider(V::kBrightness)->value(), -30);
  // 1245 checks channels 1 to 4 without sending; the next change sends them.
  const size_t sent = page_.received.size();
  box.FirstFourButton()->click();
  EXPECT_EQ(page_.received.size(), sent);
  box.Slider(V::kSaturation)->setValue(9);
  ASSERT_FALSE(page_.received.empty());
  const VideoParams last = page_.received.back();
  // Channel 2 was on from the settings; the other three come from the button.
  EXPECT_EQ(std::vector<int>(last.channelSwitch, last.channelSwitch + 8),
            (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(last.hue, 40);
  EXPECT_EQ(last.saturation, 9);
  EXPECT_EQ(last.brightness, -30);
  EXPECT_EQ(last.contrast, -7);
  // Compared with the file's text from before the first change, so a single saved key would show.
  EXPECT_EQ(ConfigText(), before);
  EXPECT_TRUE(messages_.Texts().isEmpty());
}

// A click lands on the control under the mouse, not on a frame drawn over it.
TEST_F(VideoParamTest, EveryControlTakesTheClicksOnIt) {
  CDlgVideoParam box(&page_);
  box.show();
  std::vector<QWidget*> controls{box.FirstFourButton(), box.AllButton(), box.LiveBox(),
                                 box.SaveBox(), box.ConvertBox()};
  for (int i = 0; i < CDlgVideoParam::kChannels; ++i) controls.push_back(box.ChannelBox(i));
  for (QWidget* control : controls) {
    const QPoint centre = control->geometry().center();
    EXPECT_EQ(box.childAt(centre), control)
        << control->metaObject()->className() << " at " << centre.x() << "," << centre.y();
  }
  // The click goes to whatever childAt finds, as a real one would, and must reach the button.
  QTest::mouseClick(box.childAt(box.AllButton()->geometry().center()), Qt::LeftButton);
  for (int i = 0; i < CDlgVideoParam::kChannels; ++i) EXPECT_TRUE(box.ChannelBox(i)->isChecked());
}

TEST_F(VideoParamTest, AContrastOutOfRangeIsAppliedAtItsLimitButRefusedByOk) {
  CDlgVideoParam box(&page_);
  box.show();
  // Typing 150 passes 1 and 15, both in range, so one message is expected and the slider stops at
  // 100.
  Type(box.Edit(V::kContrast), "150");
  EXPECT_EQ(box.Slider(V::kContrast)->value(), 100);
  EXPECT_EQ(messages_.Texts().size(), 1);
  EXPECT_TRUE(messages_.Texts().value(0).contains("-100"))
      << messages_.Texts().value(0).toStdString();
  ASSERT_FALSE(page_.received.empty());
  EXPECT_EQ(page_.received.back().contrast, 100);
  // OK judges the text, not the slider: the slider stands at a valid 100, yet a second message
  // comes and the result stays 0.
  box.accept();
  EXPECT_EQ(messages_.Texts().size(), 2);
  EXPECT_EQ(box.result(), 0);
  Type(box.Edit(V::kContrast), "100");
  box.accept();
  EXPECT_EQ(box.result(), IDOK);
}

TEST_F(VideoParamTest, SaveAndConversionBoxesWriteTheKeys) {
  CDlgVideoParam box(&page_);
  box.show();
  // With live changes off, the values go to the settings file and the page hears nothing.
  box.LiveBox()->setChecked(false);
  box.ConvertBox()->click();
  EXPECT_EQ(CSetting::GetInstance()->GetVideoConvert(), 1);
  box.AllButton()->click();
  box.Slider(V::kHue)->setValue(200);
  EXPECT_TRUE(page_.received.empty());
  const QString text = ConfigText();
  // The contrast is the value from SetUp, which shows it is kept. Channel keys count from zero, so
  // VIDEOPARAM7 is the eighth.
  for (const char* key :
       {"VIDEOCONVERT=1", "HUE=200", "CONTRAST=-7", "VIDEOPARAM0=1", "VIDEOPARAM7=1"})
    EXPECT_TRUE(text.contains(key)) << key << "\n" << text.toStdString();
  // Channels beyond the eighth follow the eight together.
  EXPECT_EQ(ColourFlagsOf(CSetting::GetInstance()->GetVideoParams(), std::vector<int>{0, 7, 8, 9}),
            (std::vector<int>{1, 1, 1, 1}));
  // With channel 0 alone on, channel 9 gets 0 because the eight are not all on; the flags come
  // back in the order the channels were asked for.
  VideoParams some;
  some.channelSwitch[0] = 1;
  EXPECT_EQ(ColourFlagsOf(some, std::vector<int>{9, 1, 0}), (std::vector<int>{0, 0, 1}));
}

}  // namespace
