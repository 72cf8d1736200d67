// The video page playing generated groups through the real engine: the road
// from a play request to pictures in the cells, the on-screen lines, the
// next group, playing at a time, requests that come while the password
// prompt is open, the kept settings, the zoom drag, and the user's mouse on
// the seek bar and on a maximised cell.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/core/setting.h"
#include "app/core/shell_utility.h"
#include "app/playback/dlg_ctrl_bar.h"
#include "app/playback/dlg_password.h"
#include "app/playback/tests/engine_group.h"
#include "app/ui/cx_img.h"
#include "app/ui/dialog_seam.h"
#include "app/ui/message_box_types.h"
#include "app/ui/static_progress.h"
#include "app/ui/tests/qt_app.h"
#include "app/video/dlg_video.h"
#include "app/video/tests/video_test_owner.h"
#include "app/video/video_hover_wnd.h"
#include "app/video/wnd_video.h"
#include "tests/support/program_test_support.h"

namespace {

// Small ".264" groups, one per period, of two seconds unless said.
std::vector<FileGroupRecord> SmallGroups(int channels, int periods, const std::string& name,
                                         int seconds = 2) {
  MediumOptions options;
  options.channels = channels;
  options.seconds = seconds;
  options.periods = periods;
  options.width = 176;
  options.height = 144;
  options.formats = {"264"};
  return MakeGroups(options, name);
}

const std::vector<FileGroupRecord>& FourChannelGroups() {
  static const std::vector<FileGroupRecord> groups = SmallGroups(4, 2, "four");
  return groups;
}

// For tests that look at pictures still coming: long enough that the group
// does not end, and the cells empty, while they look on a slow machine.
const std::vector<FileGroupRecord>& PlayingGroups() {
  static const std::vector<FileGroupRecord> groups = SmallGroups(4, 1, "playing", 40);
  return groups;
}

class VideoPageTest : public testing::Test {
 protected:
  void SetUp() override {
    CSetting* setting = CSetting::GetInstance();
    setting->SetFilmMode(1);
    page.resize(800, 600);
    page.show();
    ProcessEvents();
  }
  void TearDown() override { page.StopPlayback(); }

  // The list the main window would hand over, with its plug-in.
  void Load(const std::vector<FileGroupRecord>& groups) {
    page.SetGroups(ListOf(groups));
    page.SetPluginName(PluginOf(groups[0]).c_str());
  }

  // Every shown cell has shown a picture of the engine.
  bool PicturesInCells(int count) {
    return PumpUntil([&] {
      for (int i = 0; i < count; ++i)
        if (!HasPicture(page.GetCell(i)->View())) return false;
      return true;
    });
  }

  // Waits for the next tick of the page's progress timer: the tick sets the
  // time text again, here first set to a time the group never reaches.
  bool NextProgressTick() {
    page.ControlBar()->SetPlayTime(99 * 3600);
    const QString marked = page.ControlBar()->TimeText();
    return PumpUntil([&] { return page.ControlBar()->TimeText() != marked; });
  }

  std::vector<int> ShownCells() const {
    std::vector<int> shown;
    for (int i = 0; i < CDlgVideo::kCells; ++i)
      if (page.GetCell(i)->isVisible()) shown.push_back(i);
    return shown;
  }

  CVideoTestOwner owner;
  CDlgVideo page{nullptr, &owner};
};

TEST_F(VideoPageTest, PlayingAGroupRunsTheStepsInOrderAndFillsEveryCell) {
  const std::vector<FileGroupRecord>& groups = PlayingGroups();
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"first-gps", "opened"}))
      << "the map is centred before the main window hears of the open";
  EXPECT_EQ(owner.openedPath, std::string(groups[0].set.paths[0]));
  EXPECT_EQ(page.Layout().Mode(), 20);
  EXPECT_EQ(CSetting::GetInstance()->GetLayoutMode(), 20);
  EXPECT_EQ(CSetting::GetInstance()->GetWindowCount(), 2) << "the settings box agrees";
  EXPECT_EQ(page.ControlBar()->Progress()->GetMax(), page.Player().GetDuration());
  EXPECT_EQ(page.ControlBar()->Volume()->GetPos(), page.Player().GetVolume());
  EXPECT_TRUE(page.Player().IsPlaying());
  EXPECT_TRUE(PicturesInCells(4));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(page.GetCell(i)->View()->IsZoomSelectionAllowed());
  EXPECT_TRUE(page.StatusText().isEmpty());
  page.StopPlayback();
  EXPECT_EQ(owner.calls.back(), "closed");
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(HasPicture(page.GetCell(i)->View())) << "cell " << i << " shows the background";
    EXPECT_FALSE(page.GetCell(i)->View()->IsZoomSelectionAllowed());
  }
}

TEST_F(VideoPageTest, LayoutChosenOnThePageIsTheOneTheNextStartShows) {
  page.OnCommand(CDlgCtrlBar::kTwoWindows);
  EXPECT_EQ(page.Layout().Mode(), 81);
  EXPECT_EQ(CSetting::GetInstance()->GetWindowCount(), 2);
  page.SetLayoutMode(10);
  EXPECT_EQ(CSetting::GetInstance()->GetWindowCount(), 1) << "the settings box shows one cell";
  CSetting::GetInstance()->Load({"tarnview"});  // as a restart reads it
  CDlgVideo next(nullptr, &owner);
  next.resize(800, 600);
  next.show();
  EXPECT_EQ(next.Layout().Mode(), 10);
  EXPECT_TRUE(next.GetCell(0)->isVisible());
  EXPECT_FALSE(next.GetCell(1)->isVisible());
}

// A layout picked while one cell fills the page is the one that stays: a
// resize keeps all its cells, and the next double-click maximises again.
TEST_F(VideoPageTest, ALayoutPickedOverAMaximisedCellOutlastsAResize) {
  page.OnCommand(CDlgCtrlBar::kFourWindows);
  QTest::mouseDClick(page.GetCell(1)->View(), Qt::LeftButton);
  ASSERT_EQ(ShownCells(), std::vector<int>{1});
  page.OnCommand(CDlgCtrlBar::kNineWindows);
  const std::vector<int> nine{0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ShownCells(), nine);

  page.resize(900, 700);
  ProcessEvents();
  EXPECT_EQ(page.Layout().Mode(), 30);
  EXPECT_EQ(ShownCells(), nine);
  EXPECT_GT(page.GetCell(8)->geometry().right(), 800) << "placed over the larger page";

  QTest::mouseDClick(page.GetCell(4)->View(), Qt::LeftButton);
  EXPECT_EQ(ShownCells(), std::vector<int>{4});
  EXPECT_GT(page.GetCell(4)->width(), 800) << "over the whole page";
}

}  // namespace

namespace {

int CountRed(const QImage& shot) {
  int red = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
    }
  }
  return red;
}

TEST_F(VideoPageTest, TheEndOfAGroupPlaysTheNextAndTheKeptSettingsFollow) {
  const std::vector<FileGroupRecord>& groups = FourChannelGroups();
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  page.OnSeekBar(CDlgCtrlBar::kVolumeId, 30);
  page.OnCommand(CDlgCtrlBar::kFast);
  page.OnCommand(CDlgCtrlBar::kFast);
  page.OnCommand(CDlgCtrlBar::kSound);
  EXPECT_EQ(page.KeptRate(), 2);
  EXPECT_FALSE(page.IsSoundOn());
  owner.calls.clear();
  ASSERT_TRUE(PumpUntil([&] { return page.CurrentGroup() == 1 && page.IsOpen(); }));
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"closed", "first-gps", "opened"}));
  // Rate, sound switch and volume are those the user left.
  EXPECT_EQ(page.Player().GetRate(), 2);
  EXPECT_EQ(page.ControlBar()->RateText(), "4X");
  EXPECT_TRUE(page.Player().IsMuted());
  EXPECT_FALSE(page.ControlBar()->IsSoundOnLook());
  EXPECT_EQ(page.ControlBar()->Volume()->GetPos(), 30);
  EXPECT_TRUE(PicturesInCells(4));
  // After the last group nothing more happens: the page stays open.
  page.OnCommand(CDlgCtrlBar::kNextGroup);
  EXPECT_EQ(page.CurrentGroup(), 1);
  EXPECT_TRUE(page.IsOpen());
}

TEST_F(VideoPageTest, PlayAtTimeFindsTheGroupOrTheLastWithin300Seconds) {
  const std::vector<FileGroupRecord>& groups = FourChannelGroups();
  Load(groups);
  const int64_t first = SystemTimeToTime(groups[0].set.start);
  const int64_t second = SystemTimeToTime(groups[1].set.start);
  ASSERT_GT(second - first, 60);
  ASSERT_TRUE(page.PlayAtTime(first + 1));
  EXPECT_EQ(page.CurrentGroup(), 0);
  EXPECT_EQ(page.ControlBar()->Progress()->GetPos(), 1000);
  // Two-second groups (their last pictures come at 1.96 s).
  EXPECT_EQ(page.ControlBar()->TimeText(), "00:00:01/00:00:02");
  // Between the two: both are near enough, the later one wins, from its start.
  ASSERT_TRUE(page.PlayAtTime(first + 30));
  EXPECT_EQ(page.CurrentGroup(), 1);
  EXPECT_EQ(page.ControlBar()->Progress()->GetPos(), 0);
  // Just after the last group's end: its last second, not beyond its end.
  ASSERT_TRUE(page.PlayAtTime(second + 2 + 5));
  EXPECT_EQ(page.CurrentGroup(), 1);
  EXPECT_EQ(page.ControlBar()->Progress()->GetPos(), 1000);
  EXPECT_EQ(page.ControlBar()->TimeText(), "00:00:01/00:00:02");
  EXPECT_FALSE(page.PlayAtTime(second + 2 + 301));
  EXPECT_FALSE(page.PlayAtTime(first - 301));
}

TEST_F(VideoPageTest, AGroupOfTenChannelsShowsNineAndNamesTheTenth) {
  const std::vector<FileGroupRecord> groups = SmallGroups(10, 1, "ten");
  ASSERT_EQ(groups[0].set.count, 10);
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  EXPECT_EQ(page.Layout().Mode(), 30);
  EXPECT_EQ(page.StatusText(), "CH10");
  EXPECT_TRUE(PicturesInCells(9));
}

TEST_F(VideoPageTest, DraggedRectangleAppearsOnThePictureAndZooms) {
  const std::vector<FileGroupRecord>& groups = PlayingGroups();
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  ASSERT_TRUE(PicturesInCells(4));
  CWndView* view = page.GetCell(1)->View();
  const int before = CountRed(GrabImage(view));
  QTest::mousePress(view, Qt::LeftButton, {}, {30, 30});
  QTest::mouseMove(view, {150, 120});
  EXPECT_EQ(page.SelectedCell(), 1);
  // Drawn by the engine's display callback into the next pictures.
  EXPECT_TRUE(PumpUntil([&] { return CountRed(GrabImage(view)) > before + 200; }));
  QTest::mouseRelease(view, Qt::LeftButton, {}, {150, 120});
  EXPECT_TRUE(page.IsZoomed(1));
  EXPECT_FALSE(view->IsZoomSelectionAllowed());
  // A second drag, whatever its rectangle, shows the whole picture again.
  QTest::mousePress(view, Qt::LeftButton, {}, {10, 10});
  QTest::mouseMove(view, {40, 40});
  QTest::mouseRelease(view, Qt::LeftButton, {}, {40, 40});
  EXPECT_FALSE(page.IsZoomed(1));
  EXPECT_TRUE(view->IsZoomSelectionAllowed());
}

TEST_F(VideoPageTest, AlarmLineIsDrawnRedOnEveryChannelWhileSwitchedOn) {
  CSetting* setting = CSetting::GetInstance();
  setting->SetIoAlarm(1);
  const std::vector<FileGroupRecord>& groups = PlayingGroups();
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  ASSERT_TRUE(PicturesInCells(4));
  StatusRecord status{};
  status.status[7] = 0b101;  // "I/O 1 I/O 3": the recording names no input
  page.ShowAlarmOsd(status);
  for (int i = 0; i < 4; ++i) {
    CWndView* view = page.GetCell(i)->View();
    EXPECT_TRUE(PumpUntil([&] { return CountRed(GrabImage(view)) > 100; })) << "cell " << i;
  }
  setting->SetIoAlarm(0);
  page.ShowAlarmOsd(status);
  CWndView* view = page.GetCell(0)->View();
  EXPECT_TRUE(PumpUntil([&] { return CountRed(GrabImage(view)) == 0; }));
}

TEST_F(VideoPageTest, HoverFrameWaitsForAPictureSizeAndShowsTheMoment) {
  page.OnHover(CDlgCtrlBar::kProgressId, 1000);
  EXPECT_EQ(page.HoverWindow(), nullptr) << "nothing open: no size, no duration";
  const std::vector<FileGroupRecord>& groups = PlayingGroups();
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  ASSERT_TRUE(PumpUntil([&] { return page.GetCell(0)->PictureWidth() == 176; }));
  ASSERT_TRUE(PicturesInCells(4));
  page.OnHover(CDlgCtrlBar::kProgressId, 1000);
  ASSERT_NE(page.HoverWindow(), nullptr);
  EXPECT_TRUE(page.HoverWindow()->isVisible());
  EXPECT_EQ(page.HoverWindow()->Text(), "2013-05-06 10:00:01");
  EXPECT_EQ(page.HoverWindow()->size(), QSize(180, 160 * 144 / 176 + 20));
  // The bar stays free for the click that follows the rest.
  const CStaticProgress* bar = page.ControlBar()->Progress();
  const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  EXPECT_FALSE(page.HoverWindow()->frameGeometry().intersects(barOnScreen));
  EXPECT_TRUE(page.IsOpen()) << "the preview's own player leaves the page's alone";
  EXPECT_TRUE(page.Player().IsPlaying());
}

// Paused, as a user looking for a moment has it: the group moves only where
// the bar sends it, though the progress timer ticks while the button is held.
TEST_F(VideoPageTest, TheSeekBarSeeksWhereItWasReleasedThoughTheTimerTicked) {
  const std::vector<FileGroupRecord> groups = SmallGroups(1, 1, "seek-bar", 40);
  Load(groups);
  ASSERT_TRUE(page.PlayGroup(0));
  ASSERT_TRUE(PicturesInCells(1));
  page.OnCommand(CDlgCtrlBar::kPlay);
  ASSERT_TRUE(page.Player().IsPaused());

  CStaticProgress* bar = page.ControlBar()->Progress();
  const int w = bar->width();
  const int y = bar->height() / 2;
  const struct {
    const char* name;
    int pressX, releaseX;
  } cases[] = {{"click", w * 3 / 4, w * 3 / 4}, {"drag held still", w / 4, w * 5 / 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int wanted = bar->PositionFromX(c.releaseX);
    QTest::mousePress(bar, Qt::LeftButton, {}, {c.pressX, y});
    if (c.releaseX != c.pressX) QTest::mouseMove(bar, {c.releaseX, y});
    ASSERT_TRUE(NextProgressTick());
    EXPECT_EQ(bar->GetPos(), wanted) << "the bar stays under the mouse";
    QTest::mouseRelease(bar, Qt::LeftButton, {}, {c.releaseX, y});
    EXPECT_TRUE(PumpUntil([&] { return std::abs(page.Player().GetPlayTime() - wanted) < 1000; }))
        << page.Player().GetPlayTime() << " ms played, " << wanted << " wanted";
  }
}

TEST_F(VideoPageTest, CommandsLogAndStopAtTheirLimits) {
  const size_t rows = OperateLogRows().size();
  page.OnCommand(CDlgCtrlBar::kStop);  // logged even with nothing playing
  const std::vector<FileGroupRecord>& groups = FourChannelGroups();
  Load(groups);
  page.OnCommand(CDlgCtrlBar::kPlay);  // without a group: plays the current one
  ASSERT_TRUE(page.IsOpen());
  page.OnCommand(CDlgCtrlBar::kPriorGroup);
  EXPECT_EQ(page.CurrentGroup(), 0);
  for (int i = 0; i < 7; ++i) page.OnCommand(CDlgCtrlBar::kFast);
  EXPECT_EQ(page.Player().GetRate(), 6);
  page.OnCommand(CDlgCtrlBar::kOneWindow);
  EXPECT_EQ(page.Layout().Mode(), 10);
  page.ToggleMirror(2);
  page.ToggleMirrorAll();
  EXPECT_TRUE(page.AllMirrored());
  page.OnCommand(CDlgCtrlBar::kPlay);
  EXPECT_TRUE(page.Player().IsPaused());
  EXPECT_TRUE(page.ControlBar()->IsPlayLook());
  std::vector<int> codes;
  const auto all = OperateLogRows();
  for (size_t i = rows; i < all.size(); ++i) codes.push_back(all[i].second);
  EXPECT_EQ(codes, (std::vector<int>{15, 14, 18, 18, 18, 18, 18, 18, 18, 24}));
}

// Requests to play that come while the engine asks for an encrypted group's
// password (in the prompt's own event loop) wait for the prompt: the latest
// one is carried out once it closes, from its moment; one for the group being
// opened opens nothing twice; a stop drops the one waiting. A group is
// started once for each entry of the operate log.
TEST_F(VideoPageTest, PlayRequestsWhileThePasswordPromptIsOpenWaitForIt) {
  MediumOptions options = SmallMediumOptions("", 2, 2, 1);
  options.password = kGroupPassword;
  std::vector<FileGroupRecord> groups = MakeGroups(options, "locked-page");
  options.password.clear();
  options.periods = 2;
  options.start = SYSTEMTIME{2013, 5, 4, 2, 9, 0, 0, 0};
  for (const FileGroupRecord& group : MakeGroups(options, "plain-page")) groups.push_back(group);
  ASSERT_EQ(groups.size(), 3u);
  const int64_t lastStart = SystemTimeToTime(groups[2].set.start);
  const auto path = [&](size_t group) { return std::string(groups[group].set.paths[0]); };
  using Starts = std::vector<std::pair<int, std::string>>;
  const struct Case {
    const char* name;
    std::function<void()> meanwhile;  // while the prompt is open
    bool right;                       // the password typed, else cancelled
    int plays;                        // the group that plays at the end, or -1
    int second;                       // where it plays from
    Starts starts;
  } cases[] = {
      {"the latest wins",
       [&] {
         EXPECT_FALSE(page.PlayGroup(1));
         EXPECT_FALSE(page.PlayAtTime(lastStart + 1));
       },
       true,
       2,
       1,
       {{14, path(0)}, {14, path(2)}}},
      {"the group being opened", [&] { page.PlayGroup(0); }, true, 0, 0, {{14, path(0)}}},
      {"cancelled", [&] { page.PlayGroup(0); }, false, -1, 0, {{14, path(0)}}},
      {"cancelled, another waits",
       [&] { page.PlayGroup(1); },
       false,
       1,
       0,
       {{14, path(0)}, {14, path(1)}}},
      {"stopped",
       [&] {
         page.PlayGroup(1);
         page.StopPlayback();
       },
       false,
       -1,
       0,
       {{14, path(0)}}},
  };
  Load(groups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSetting::GetInstance()->ClearSavedPassword();
    page.StopPlayback();
    int asked = 0;
    CDialogAnswer answer([&](QDialog& box) {
      ++asked;
      auto& prompt = dynamic_cast<CDlgPassword&>(box);
      c.meanwhile();
      EXPECT_FALSE(page.IsOpen()) << "nothing opens while the prompt is open";
      if (!c.right) return int(IDCANCEL);
      QTest::keyClicks(prompt.PasswordEdit(), kGroupPassword);
      prompt.SaveBox()->setChecked(false);
      prompt.OnOK();
      return prompt.result();
    });
    const size_t before = OperateLogEntries().size();
    EXPECT_EQ(page.PlayGroup(0), c.right);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(OperateLogEntries(before), c.starts);
    ASSERT_EQ(page.IsOpen(), c.plays >= 0);
    if (c.plays < 0) continue;
    EXPECT_EQ(page.CurrentGroup(), c.plays);
    EXPECT_EQ(owner.openedPath, path(c.plays));
    EXPECT_EQ(page.ControlBar()->Progress()->GetPos(), c.second * 1000);
    EXPECT_TRUE(PicturesInCells(2));
  }
  CSetting::GetInstance()->ClearSavedPassword();
}

}  // namespace
