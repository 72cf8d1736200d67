// The convert box against the real engine on generated groups; outputs
// checked with ffprobe and ffmpeg.
#include "app/export/dlg_convert.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <filesystem>
#include <fstream>

#include "app/export/finish_sound.h"
#include "app/export/tests/export_test_support.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/list_ctrl.h"
#include "app/ui/ui_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 120000;

// Replaces the first HHMMSS of the start time in the file's stem by the time some seconds later; a
// stem without it comes back unchanged. Hours wrap at midnight: 23:59:59 plus 1 is 86400 seconds,
// which prints as 000000.
std::string ShiftedStem(const std::string& path, const SYSTEMTIME& start, int seconds) {
  std::string stem = fs::path(path).stem().string();
  char from[32], to[32];
  std::snprintf(from, sizeof from, "%02d%02d%02d", start.wHour, start.wMinute, start.wSecond);
  const int s = start.wHour * 3600 + start.wMinute * 60 + start.wSecond + seconds;
  std::snprintf(to, sizeof to, "%02d%02d%02d", s / 3600 % 24, s / 60 % 60, s % 60);
  const size_t at = stem.find(from);
  if (at != std::string::npos) stem.replace(at, 6, to);
  return stem;
}

class ConvertBoxTest : public testing::Test {
 protected:
  void SetUp() override { box_.show(); }

  // qWaitFor keeps the event loop running, so the box can go on working while the test waits;
  // false means the limit ran out.
  bool WaitForEnd() {
    return QTest::qWaitFor([&] { return !box_.IsConverting(); }, kWaitMs);
  }

  // Members are destroyed in reverse order, so the box goes first, while its folder and the
  // message answers still exist.
  ScopedOutputFolder output_;
  MessageAnswers messages_;
  CDlgConvert box_;
};

TEST_F(ConvertBoxTest, TwoChannelsOfAChosenRangeBecomeOneMosaicWithSound) {
  const ChannelSetRecord group = GroupRecord(Groups().plain, "264");
  ASSERT_EQ(group.count, 2);
  box_.LoadGroup(group);
  EXPECT_EQ(box_.List()->GetItemCount(), 2);
  EXPECT_EQ(box_.AudioCombo()->count(), 2);
  EXPECT_TRUE(box_.Mp4Radio()->isChecked());
  // The range runs from second 1 to second 3, which is where the 2 seconds and about 50 frames
  // expected below come from.
  const QTime start = box_.StartPicker()->time();
  box_.StartPicker()->setTime(start.addSecs(1));
  box_.EndPicker()->setTime(start.addSecs(3));
  box_.AudioCombo()->setCurrentIndex(1);

  box_.OnStart();
  // When the start is refused, the messages shown so far are printed as the reason.
  ASSERT_TRUE(box_.IsConverting()) << messages_.Texts().join("|").toStdString();
  EXPECT_FALSE(box_.StartPicker()->isEnabled());
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(CFinishSound::Instance().IsPlaying());
  EXPECT_EQ(messages_.Texts(), QStringList{UiText(11082)});
  EXPECT_EQ(box_.Progress()->value(), 100);
  EXPECT_TRUE(box_.StartPicker()->isEnabled());
  EXPECT_EQ(box_.List()->GetItemText(0, 1), "176 X 144");

  // Three channels or two: a mosaic of MPEG-4 pictures, in the AVI file its
  // name says, named after the first file at the range's start.
  const std::string out = box_.TargetPath().toStdString();
  EXPECT_EQ(out, output_.Path() + ShiftedStem(group.paths[0], group.start, 1) + ".avi");
  EXPECT_EQ(Probe(out, "", "format=format_name"), "avi");
  // Two pictures of 176 by 144 side by side make 352 by 144.
  EXPECT_EQ(Probe(out, "v:0", "stream=codec_name,width,height"), "mpeg4\n352\n144");
  // Two seconds at 25 frames a second, give or take the frames at the ends.
  EXPECT_NEAR(std::stoi(Probe(out, "v:0", "stream=nb_read_frames")), 50, 2);
  EXPECT_EQ(Probe(out, "a:0", "stream=codec_name"), "pcm_s16le");
  EXPECT_NEAR(std::stod(Probe(out, "", "format=duration")), 2.0, 0.1);
  EXPECT_EQ(DecodeErrors(out), "");
}

TEST_F(ConvertBoxTest, OneCheckedFileKeepsOrRecodesItsPicturesAndAClashTakesANumber) {
  const ChannelSetRecord group = GroupRecord(Groups().plain, "264");
  box_.LoadGroup(group);
  // Unchecking channel 1 leaves channel 2's sound; checking it again puts
  // it back in front.
  box_.List()->SetCheck(0, false);
  ASSERT_EQ(box_.AudioCombo()->count(), 1);
  // The item data is the channel counted from zero, so channel 2 has 1.
  EXPECT_EQ(box_.AudioCombo()->itemData(0).toInt(), 1);
  box_.List()->SetCheck(0, true);
  ASSERT_EQ(box_.AudioCombo()->count(), 2);
  EXPECT_EQ(box_.AudioCombo()->itemData(0).toInt(), 0);
  box_.List()->SetCheck(0, false);
  EXPECT_TRUE(box_.Mp4Radio()->isEnabled());

  // "AVI" copies the file's own pictures, "MP4" codes them as MPEG-4; the
  // engine writes an AVI container either way, and the name says so.
  const std::string stem = fs::path(group.paths[1]).stem().string();
  // The plain name is taken beforehand, so the first run has to move on to _1 and the second,
  // finding that too, to _2.
  std::ofstream(output_.Path() + stem + ".avi") << "earlier";
  const struct {
    QRadioButton* radio;
    const char* name;
    const char* pictures;
  } choices[] = {{box_.AviRadio(), "_1.avi", "h264\n176\n144"},
                 {box_.Mp4Radio(), "_2.avi", "mpeg4\n176\n144"}};
  for (const auto& choice : choices) {
    choice.radio->setChecked(true);
    box_.OnStart();
    ASSERT_TRUE(WaitForEnd());
    const std::string out = box_.TargetPath().toStdString();
    EXPECT_EQ(out, output_.Path() + stem + choice.name);
    EXPECT_EQ(Probe(out, "", "format=format_name"), "avi");
    EXPECT_EQ(Probe(out, "v:0", "stream=codec_name,width,height"), choice.pictures);
    EXPECT_EQ(Probe(out, "a:0", "stream=codec_name"), "pcm_s16le");
    // The range was not touched, so the whole 4 seconds are expected.
    EXPECT_NEAR(std::stod(Probe(out, "", "format=duration")), 4.0, 0.2);
    EXPECT_EQ(DecodeErrors(out), "");
  }
}

TEST_F(ConvertBoxTest, RefusalsAndFailuresAreShownAndLeaveTheBoxIdle) {
  ChannelSetRecord group = GroupRecord(Groups().plain, "264");
  box_.LoadGroup(group);
  // With no row checked the start is refused with text 11088.
  for (int row = 0; row < 2; ++row) box_.List()->SetCheck(row, false);
  box_.OnStart();
  box_.List()->SetCheck(0, true);
  // An end one second before the start and, further down, one five seconds after it, past the end
  // of the 4-second group, both give 11092.
  box_.EndPicker()->setTime(box_.StartPicker()->time().addSecs(-1));
  box_.OnStart();
  box_.EndPicker()->setTime(box_.StartPicker()->time().addSecs(5));
  box_.OnStart();

  // A recording that is gone cannot be opened.
  std::strcpy(group.paths[0], (output_.Path() + "gone.264").c_str());
  // Loading again must also bring back a usable range: the last text expected is 11081 for the
  // missing file, not another 11092 for the times left above.
  box_.LoadGroup(group);
  box_.OnStart();
  EXPECT_EQ(messages_.Texts(),
            (QStringList{UiText(11088), UiText(11092), UiText(11092), UiText(11081)}));
  EXPECT_FALSE(box_.IsConverting());
  EXPECT_TRUE(output_.Files().empty());
}

TEST_F(ConvertBoxTest, StoppingMidwayLeavesAPlayableFile) {
  // Generated once and kept for the program's life. The checks inside are EXPECT because ASSERT
  // needs a function returning void.
  static const MediumResult longGroup = [] {
    // The test main gives the program a private home.
    const MediumOptions options =
        SmallMediumOptions(std::string(std::getenv("HOME")) + "/long-group", 2, 30, 1);
    MediumResult result;
    std::string error;
    EXPECT_TRUE(GenerateMedium(options, result, &error)) << error;
    return result;
  }();
  box_.LoadGroup(GroupRecord(longGroup, "264"));
  box_.OnStart();
  ASSERT_TRUE(box_.IsConverting());
  // Stopping waits for some progress, so that the file has content to play.
  ASSERT_TRUE(QTest::qWaitFor([&] { return box_.Progress()->value() > 0; }, kWaitMs));
  ASSERT_TRUE(box_.IsConverting()) << "the conversion ended before it could be stopped";
  // While a conversion runs, the same call that started it stops it, and the box is idle on
  // return.
  box_.OnStart();
  EXPECT_FALSE(box_.IsConverting());
  const std::string out = box_.TargetPath().toStdString();
  const double seconds = std::stod(Probe(out, "", "format=duration"));
  EXPECT_GT(seconds, 0.0);
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(DecodeErrors(out), "");
}

}  // namespace
