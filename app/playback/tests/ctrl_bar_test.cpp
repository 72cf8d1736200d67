/*
 * Pins the control bar under the video: the places of its buttons and bars at a width of 600, its
 * time and rate texts, its two-state buttons and the commands it posts. Each test gets a fresh bar
 * and reads it through its accessors, or through grabbed images where the look matters. Clicks
 * travel as posted messages to the window given by SetCommandWindow, so they can be read after
 * ProcessEvents.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include "app/core/language.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/playback_messages.h"
#include "app/ui/cx_button.h"
#include "app/ui/qt_convert.h"
#include "app/ui/static_progress.h"
#include "app/ui/tests/qt_app.h"
#include "app/ui/ui_text.h"

namespace {

QString LanguageText(int id) {
  return QString::fromStdString(CLanguage::GetInstance()->GetText(id));
}

class CtrlBarTest : public testing::Test {
 protected:
  void SetUp() override {
    SetUiTextSource(&LanguageText);
    bar = std::make_unique<CDlgCtrlBar>();
    bar->resize(600, CDlgCtrlBar::kHeight);
    bar->show();
  }
  // The text source is shared by the whole program and would otherwise stay set for the tests that
  // follow.
  void TearDown() override { SetUiTextSource(nullptr); }

  std::unique_ptr<CDlgCtrlBar> bar;
};

// The button ids from left to right; the index is also that of the x positions in the layout test
// and of the messages in the click test.
constexpr int kRowIds[] = {1115, 1116, 1145, 1144, 1149, 1148, 1119, 1118, 1152,
                           1120, 1127, 1122, 1140, 1123, 1126, 1124, 1117};

TEST_F(CtrlBarTest, LayoutAtWidthSixHundred) {
  // Buttons are 30 pixels wide and begin every 32. Where a separator stands the step is 37: the
  // button at 166 ends at 196, the separator takes 198 to 201 and the next button begins at 203.
  const int xs[] = {6,   38,  70,  102, 134, 166, 203, 235, 267,
                    299, 331, 368, 400, 432, 464, 496, 528};
  for (size_t i = 0; i < std::size(kRowIds); ++i) {
    const CCxButton* button = bar->Button(kRowIds[i]);
    ASSERT_NE(button, nullptr) << kRowIds[i];
    EXPECT_EQ(button->geometry(), QRect(xs[i], 28, 30, 30)) << kRowIds[i];
    EXPECT_FALSE(button->isHidden());
  }
  EXPECT_EQ(bar->SeparatorRect(0), (RECT{198, 18, 201, 58}));
  EXPECT_EQ(bar->SeparatorRect(1), (RECT{363, 18, 366, 58}));

  // The progress bar ends 114 pixels from the right; the sound button
  // follows 16 pixels later, then the volume bar.
  EXPECT_EQ(bar->Progress()->geometry(), QRect(10, 18, 476, 7));
  // The progress bar ends at 10 + 476 = 486, so the sound button begins at 502. It ends at 517,
  // and the volume bar follows 6 pixels later at 523.
  EXPECT_EQ(bar->Button(1125)->geometry(), QRect(502, 15, 15, 14));
  EXPECT_EQ(bar->Volume()->geometry(), QRect(523, 17, 61, 9));
  EXPECT_EQ(bar->TimeTextRect(), (RECT{40, 1, 476, 14}));
  EXPECT_EQ(bar->RateTextRect(), (RECT{10, 1, 40, 14}));
  for (const CStaticProgress* p : {bar->Progress(), bar->Volume()}) {
    EXPECT_EQ(p->GetMax(), 100);
    EXPECT_EQ(p->cursor().shape(), Qt::PointingHandCursor);
  }

  // These ids have a button that exists but stays hidden, unlike 1121, which has none at all.
  for (int hidden : {1146, 1147, 1150, 1151}) {
    ASSERT_NE(bar->Button(hidden), nullptr);
    EXPECT_TRUE(bar->Button(hidden)->isHidden());
  }
  EXPECT_EQ(bar->Button(1121), nullptr);
}

TEST_F(CtrlBarTest, TimeSpanAndMomentTexts) {
  EXPECT_EQ(bar->TimeText(), "00:00/00:00");
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d-23:59:59$")
                  .match(bar->SpanText())
                  .hasMatch())
      << bar->SpanText().toStdString();
  EXPECT_EQ(bar->MomentText(), "");

  FileInfo info{};
  // The third number is the weekday and the fourth the day, so this is Tuesday, 5 March 2024, half
  // a minute before midnight.
  info.start = SYSTEMTIME{2024, 3, 2, 5, 23, 59, 30, 0};
  bar->SetGroupTime(info, 95);
  // 95 seconds after 23:59:30 is 00:01:05 of the next day; the end is shown without a date.
  EXPECT_EQ(bar->SpanText(), "2024-03-05 23:59:30--00:01:05");
  EXPECT_EQ(bar->MomentText(), "2024-03-05 23:59:30");
  // 3725 seconds are 1:02:05, far past the length of 95. The time isn't held to the length, and
  // the moment runs over midnight into 6 March.
  bar->SetPlayTime(3725);
  EXPECT_EQ(bar->TimeText(), "01:02:05/00:01:35");
  EXPECT_EQ(bar->MomentText(), "2024-03-06 01:01:35");
}

// The engine plays rate r > 0 at 2r and r < 0 at 1 / (2|r|) (its clock
// tests pin that); the text shows that factor.
TEST_F(CtrlBarTest, RateTextShowsTheFactorTheEnginePlays) {
  EXPECT_EQ(bar->RateText(), "1X");
  // The text is twice the rate, so 6 reads 12X. A slow rate keeps its minus sign: -3 reads -6X and
  // means a sixth of the speed. Rate 0 is a case of its own, as doubling it would give 0.
  const std::pair<int, const char*> cases[] = {{0, "1X"},   {1, "2X"},   {2, "4X"},
                                               {3, "6X"},   {6, "12X"},  {-1, "-2X"},
                                               {-2, "-4X"}, {-3, "-6X"}, {-8, "-16X"}};
  for (const auto& [rate, text] : cases) {
    bar->ShowRate(rate);
    EXPECT_EQ(bar->RateText(), text) << rate;
  }
}

TEST_F(CtrlBarTest, ClicksArePostedOnlyOnceTheCommandWindowIsSet) {
  MessageSink page;
  // No command window is set yet, so this click has nowhere to go. It isn't kept for later either:
  // the count below has no room for it.
  QTest::mouseClick(bar->Button(1116), Qt::LeftButton);
  ProcessEvents();
  EXPECT_TRUE(page.messages.empty());

  bar->SetCommandWindow(&page);
  for (int id : kRowIds) QTest::mouseClick(bar->Button(id), Qt::LeftButton);
  QTest::mouseClick(bar->Button(1125), Qt::LeftButton);
  ProcessEvents();
  ASSERT_EQ(page.messages.size(), std::size(kRowIds) + 1);
  for (size_t i = 0; i < std::size(kRowIds); ++i) {
    EXPECT_EQ(page.messages[i].msg, UM_CTRLBAR_COMMAND);
    EXPECT_EQ(page.messages[i].wParam, static_cast<uintptr_t>(kRowIds[i]));
    EXPECT_EQ(page.messages[i].lParam, 0);
  }
  EXPECT_EQ(page.messages.back().wParam, 1125u);
}

TEST_F(CtrlBarTest, PlayAndSoundLooksKeepTheirPlaces) {
  CCxButton* play = bar->Button(1115);
  CCxButton* sound = bar->Button(1125);
  EXPECT_TRUE(bar->IsPlayLook()) << "idle shows play";
  EXPECT_EQ(play->toolTip(), "Play");
  // Taken in the starting state, to show below that switching there and back gives the same
  // pixels.
  const QImage play_look = GrabImage(play);
  const QImage sound_on = GrabImage(sound);

  bar->SetPlayLook(false);
  EXPECT_EQ(play->toolTip(), "Pause");
  EXPECT_NE(GrabImage(play), play_look);
  bar->SetSoundLook(false);
  EXPECT_NE(GrabImage(sound), sound_on);
  // A change of look must not move or resize a button.
  EXPECT_EQ(play->geometry(), QRect(6, 28, 30, 30));
  EXPECT_EQ(sound->geometry(), QRect(502, 15, 15, 14));

  bar->SetPlayLook(true);
  bar->SetSoundLook(true);
  EXPECT_EQ(GrabImage(play), play_look);
  EXPECT_EQ(GrabImage(sound), sound_on);
  EXPECT_EQ(bar->Button(1116)->toolTip(), "Stop");
}

TEST_F(CtrlBarTest, TextsArePaintedInTheBarsBlue) {
  bar->ShowRate(3);
  const QImage image = GrabImage(bar.get());
  int blue = 0;
  // Scans the area of the rate text. Smoothed letters have few pixels of the pure colour, so
  // anything with much blue and little red counts.
  for (int y = 1; y < 16; ++y)
    for (int x = 10; x < 40; ++x) {
      const COLORREF c = PixelAt(image, x, y);
      if (ColorRefBlue(c) > 0xC0 && ColorRefRed(c) < 0x90) ++blue;
    }
  EXPECT_GT(blue, 5) << "the rate text";
}

}  // namespace
